// The browser's side of the engine's web back ends (linked with --js-library): fetch for web
// requests, Web Audio for sound, and the persistent data folder in IndexedDB.
mergeInto(LibraryManager.library, {
  // --- Strings handed to the engine: malloc'd, the engine frees them --------------------------
  $bhNewString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // --- Web requests (platform/net/web/WebRequest.cpp) ------------------------------------------
  $bhFetches: { next: 1, entries: {} },

  bh_fetch_start__deps: ['$bhFetches'],
  bh_fetch_start: function(method, url, headers, body, bodySize, timeoutMs, maxBody) {
    var id = bhFetches.next++;
    var entry = { done: false, status: 0, error: null, headers: "", body: null, controller: new AbortController(), timedOut: false };
    bhFetches.entries[id] = entry;
    var lines = UTF8ToString(headers).split("\n");
    var sent = new Headers();
    for (var i = 0; i + 1 < lines.length; i += 2) {
      try { sent.set(lines[i], lines[i + 1]); } catch (e) { entry.error = "Bad request header: " + lines[i]; entry.done = true; return id; }
    }
    var options = { method: UTF8ToString(method), headers: sent, signal: entry.controller.signal, redirect: "follow", credentials: "same-origin" };
    if (options.method !== "GET") options.body = HEAPU8.slice(body, body + bodySize);
    if (timeoutMs > 0) entry.timer = setTimeout(function() { entry.timedOut = true; entry.controller.abort(); }, timeoutMs);
    var tooLong = null;   // the request's body limit, as the desktop's transfer words it
    fetch(UTF8ToString(url), options).then(function(response) {
      entry.status = response.status;
      var announced = Number(response.headers.get("content-length"));
      if (announced > maxBody) {
        tooLong = "the body's announced " + announced + " bytes are more than the limit of " + maxBody;
        entry.controller.abort();
        throw new Error(tooLong);
      }
      var names = [];
      response.headers.forEach(function(value, name) { names.push(name + ": " + value); });
      entry.headers = names.join("\n");
      return response.arrayBuffer();
    }).then(function(buffer) {
      if (buffer.byteLength > maxBody) entry.error = "the body is longer than the limit of " + maxBody + " bytes";
      else entry.body = new Uint8Array(buffer);
      entry.done = true;
      if (entry.timer) clearTimeout(entry.timer);
    }).catch(function(e) {
      // fetch says no more than that the request failed (refused, no route, CORS) or was aborted.
      entry.error = tooLong || (entry.timedOut ? "Timeout was reached" : "Couldn't connect: " + (e && e.message ? e.message : String(e)));
      entry.status = entry.timedOut ? 0 : entry.status;
      entry.done = true;
      if (entry.timer) clearTimeout(entry.timer);
    });
    return id;
  },
  bh_fetch_done__deps: ['$bhFetches'],
  bh_fetch_done: function(id) { var e = bhFetches.entries[id]; return e && e.done ? 1 : 0; },
  bh_fetch_status__deps: ['$bhFetches'],
  bh_fetch_status: function(id) { return bhFetches.entries[id].status; },
  bh_fetch_error__deps: ['$bhFetches', '$bhNewString'],
  bh_fetch_error: function(id) { var e = bhFetches.entries[id]; return e.error ? bhNewString(e.error) : 0; },
  bh_fetch_headers__deps: ['$bhFetches', '$bhNewString'],
  bh_fetch_headers: function(id) { return bhNewString(bhFetches.entries[id].headers); },
  bh_fetch_body_size__deps: ['$bhFetches'],
  bh_fetch_body_size: function(id) { var b = bhFetches.entries[id].body; return b ? b.length : 0; },
  bh_fetch_body_copy__deps: ['$bhFetches'],
  bh_fetch_body_copy: function(id, to) { var b = bhFetches.entries[id].body; if (b) HEAPU8.set(b, to); },
  bh_fetch_forget__deps: ['$bhFetches'],
  bh_fetch_forget: function(id) {
    var e = bhFetches.entries[id];
    if (!e) return;
    if (!e.done) e.controller.abort();
    if (e.timer) clearTimeout(e.timer);
    delete bhFetches.entries[id];
  },

  // --- Sound (platform/audio/web/AudioMixer.cpp) ------------------------------------------------
  $bhAudio: { context: null, buffers: {}, nextBuffer: 1, voices: [], started: 0 },   // started: voices begun, for the page

  bh_audio_open__deps: ['$bhAudio'],
  bh_audio_open: function() {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    Module.audio = bhAudio;
    if (!bhAudio.context) {
      bhAudio.context = new Context();
      // Browsers keep a page's audio suspended until the player touches, clicks or types.
      var resume = function() {
        if (bhAudio.context && bhAudio.context.state === "suspended") bhAudio.context.resume();
      };
      ["touchstart", "touchend", "mousedown", "pointerdown", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, { capture: true, passive: true });
      });
    }
    return 1;
  },
  bh_audio_close__deps: ['$bhAudio'],
  bh_audio_close: function() {
    bhAudio.voices.forEach(function(v) { if (v) try { v.source.stop(); } catch (e) {} });
    bhAudio.voices = [];
    if (bhAudio.context) bhAudio.context.close();
    bhAudio.context = null;
    bhAudio.buffers = {};
  },
  bh_audio_buffer__deps: ['$bhAudio'],
  bh_audio_buffer: function(channels, frames, rate, planar) {
    if (!bhAudio.context) return 0;
    var buffer;
    try { buffer = bhAudio.context.createBuffer(channels, frames, rate); } catch (e) { return 0; }
    for (var c = 0; c < channels; ++c)
      buffer.copyToChannel(HEAPF32.subarray((planar >> 2) + c * frames, (planar >> 2) + (c + 1) * frames), c);
    var id = bhAudio.nextBuffer++;
    bhAudio.buffers[id] = buffer;
    return id;
  },
  bh_audio_buffer_free__deps: ['$bhAudio'],
  bh_audio_buffer_free: function(id) { delete bhAudio.buffers[id]; },
  bh_audio_stop__deps: ['$bhAudio'],
  bh_audio_stop: function(voice) {
    var v = bhAudio.voices[voice];
    if (!v) return;
    try { v.source.stop(); } catch (e) {}
    v.source.disconnect();
    v.gain.disconnect();
    bhAudio.voices[voice] = null;
  },
  bh_audio_play__deps: ['$bhAudio', 'bh_audio_stop'],
  bh_audio_play: function(voice, buffer, offset, loop, volume) {
    _bh_audio_stop(voice);
    var context = bhAudio.context, data = bhAudio.buffers[buffer];
    if (!context || !data) return;
    var source = context.createBufferSource();
    source.buffer = data;
    source.loop = !!loop;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(context.destination);
    source.start(0, Math.min(Math.max(offset, 0), data.duration));
    bhAudio.voices[voice] = { source: source, gain: gain };
    ++bhAudio.started;
  },
  bh_audio_volume__deps: ['$bhAudio'],
  bh_audio_volume: function(voice, volume) { var v = bhAudio.voices[voice]; if (v) v.gain.gain.value = volume; },
});
