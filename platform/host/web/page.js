// The game's page: checks for WebGL2, shows a loading bar while the wasm and the data load, hands
// the URL's parameters to the program as its command line (?seed=7&autoplay=perfect becomes
// --seed=7 --autoplay=perfect), keeps the data folder in IndexedDB, and answers
// window.bridgeherd.report() with the program's run report.
(function () {
  "use strict";
  var DATA = "/data";                       // the persistent data folder, in IndexedDB
  var REPORT = "/run/report.json";          // the run report the page reads back

  var loading = document.getElementById("loading");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var message = document.getElementById("message");

  function show(text) {
    loading.hidden = true;
    message.hidden = false;
    message.textContent = text;
  }

  var page = window.bridgeherd = {
    started: performance.now(),   // ms: the page's script began
    firstFrame: null,             // ms on the page's clock when the first frame was drawn
    ended: false,                 // the run is over (the page stays, the report readable)
    status: null,                 // its exit status
    log: [],                      // what the program printed
    input: [],                    // touches and clicks as they came: {type, frame} (frames stepped before it)
    frames: function () { return Module.frames || 0; },
    sound: function () {          // the page's audio: "running" once a touch has let it start; voices begun
      return Module.audio && Module.audio.context ? { state: Module.audio.context.state, started: Module.audio.started } : null;
    },
    report: function () {
      try {
        return JSON.parse(new TextDecoder().decode(Module.FS.readFile(REPORT)));
      } catch (e) {
        return null;   // no report yet: the run has not laid out its first level
      }
    },
    persisted: function () { return syncing ? syncing : Promise.resolve(); },
  };

  if (!document.createElement("canvas").getContext("webgl2")) {
    show("Bridge Herd needs WebGL 2, which this browser does not offer (or has switched off). " +
         "A current Chrome, Firefox, Edge or Safari shows it.");
    return;
  }

  // The command line: each URL parameter an option, with the page's own defaults.
  var args = [];
  var given = {};
  new URLSearchParams(location.search).forEach(function (value, key) {
    given[key] = true;
    args.push(value === "" ? "--" + key : "--" + key + "=" + value);
  });
  if (!given["data-dir"]) args.push("--data-dir=" + DATA);
  if (!given.report) args.push("--report=" + REPORT);

  // Writes under the data folder reach IndexedDB right after they happen: one sync at a time, and
  // one more if anything was written while it ran.
  // A sync that meets a file going away under it (a temporary file renamed into place) fails;
  // it is tried again, and said only if it keeps failing.
  var syncing = null, again = false, failures = 0;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = new Promise(function (done) {
      Module.FS.syncfs(false, function (error) {
        syncing = null;
        if (error) {
          if (++failures === 3) console.warn("bridgeherd: the data folder could not be saved:", error);
          setTimeout(persist, 100 * failures);
        } else {
          failures = 0;
          if (again) { again = false; persist(); }
        }
        done();
      });
    });
  }
  function underData(path) { return path === DATA || path.indexOf(DATA + "/") === 0; }

  var dependencies = 0;
  window.Module = {
    arguments: args,
    canvas: document.getElementById("canvas"),
    print: function (text) { page.log.push(text); console.log(text); },
    printErr: function (text) { page.log.push(text); console.warn(text); },
    setStatus: function (text) {
      // emscripten's own words: "Downloading data... (loaded/total)"
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
        status.textContent = "Loading… " + Math.round(Number(m[2]) / 1048576 * 10) / 10 + " MB";
      } else if (text) {
        status.textContent = text;
      }
    },
    monitorRunDependencies: function (left) {
      dependencies = Math.max(dependencies, left);
      if (left === 0) fill.style.width = "100%";
    },
    preRun: [function () {
      // Variables of the program's environment, given by whoever opens the page before its script
      // runs (a benchmark's BH_MEASURE_FRAME_WORK).
      Object.assign(Module.ENV, window.bridgeherdEnvironment || {});
      var FS = Module.FS;
      FS.mkdir(DATA);
      FS.mount(Module.IDBFS, {}, DATA);
      FS.mkdir("/run");
      Module.addRunDependency("data-folder");
      FS.syncfs(true, function (error) {
        if (error) console.warn("bridgeherd: the saved data folder could not be read:", error);
        Module.removeRunDependency("data-folder");
      });
      // Every closed file, rename and removal under the data folder is saved.
      function after(name, pathOf) {
        var original = FS[name];
        FS[name] = function () {
          var result = original.apply(FS, arguments);
          var path = pathOf.apply(null, arguments);
          if (path && underData(FS.absolutePath ? FS.absolutePath(path) : path)) persist();
          return result;
        };
      }
      after("close", function (stream) { return stream && stream.path; });
      after("rename", function (from, to) { return to; });
      after("unlink", function (path) { return path; });
      after("rmdir", function (path) { return path; });
    }],
    onFirstFrame: function () {
      page.firstFrame = performance.now();   // ms since the navigation began
      loading.hidden = true;
    },
    onProgramEnd: function (code) {
      page.ended = true;
      page.status = code;
    },
    // main returned without starting its frame loop: a URL parameter it refused, or ?help.
    postRun: [function () {
      if (Module.running) return;
      page.ended = true;
      show(page.log.join("\n") || "Bridge Herd did not start.");
      message.style.whiteSpace = "pre-wrap";
      message.style.textAlign = "left";
    }],
    onAbort: function (what) { show("Bridge Herd stopped: " + what); },
  };
  ["touchstart", "touchend", "mousedown", "mouseup"].forEach(function (type) {
    window.addEventListener(type, function () { page.input.push({ type: type, frame: Module.frames || 0 }); }, { capture: true, passive: true });
  });
  document.addEventListener("visibilitychange", function () { if (document.hidden && Module.FS) persist(); });

  var script = document.createElement("script");
  script.src = "bridgeherd.js";
  script.onerror = function () { show("Bridge Herd could not be loaded from this server."); };
  document.body.appendChild(script);
})();
