// The browser build in a real browser: Debian's chromium, headless, drawing WebGL2 on its software
// rasteriser, driven by playwright-core; the page served from build/web on a loopback port of the
// test's own. The desktop program (build/release) is the reference where a test compares.
//
//   node --test tests/web/          (scripts/web test builds first; scripts/test runs it after the desktop suites)
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { serve } from "../../tools/web/serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const pageRoot = process.env.BH_WEB_ROOT || path.join(root, "build/web");
const desktop = process.env.BH_DESKTOP_PROGRAM || path.join(root, "build/release/app/bridgeherd");
const DT = 1 / 60;

let server, base, browser;

before(async () => {
  server = await serve({ root: pageRoot, port: 0 });
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: process.env.BH_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--disable-renderer-backgrounding", "--disable-background-timer-throttling"],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// A page of a fresh browser profile (its own IndexedDB), with what it printed kept for failures.
async function openPage(options = {}) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, ...options });
  const page = await context.newPage();
  const printed = [];
  page.on("console", (m) => printed.push(m.text()));
  page.on("pageerror", (e) => printed.push("page error: " + e.message));
  page.printed = printed;
  return { context, page };
}

async function until(page, predicate, arg, timeout = 120000) {
  await page.waitForFunction(predicate, arg, { timeout, polling: 100 });
}

const ended = (page) => until(page, () => window.bridgeherd && window.bridgeherd.ended);
const framesAtLeast = (page, n) => until(page, (n) => window.bridgeherd && window.bridgeherd.frames() >= n, n);

// Pictures are decoded by the page itself (a canvas of its own): the tests need no image library.
// pictures(page, [png, ...], how): `how` runs in the page on the decoded ImageData of each.
function pictures(page, pngs, how) {
  return page.evaluate(async ([images, how]) => {
    const decoded = await Promise.all(images.map(async (base64) => {
      const image = new Image();
      image.src = "data:image/png;base64," + base64;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, image.width, image.height);
    }));
    return new Function("pictures", how)(decoded);
  }, [pngs.map((png) => png.toString("base64")), how]);
}

// Colours in a screenshot of the canvas: a blank frame has one.
async function colours(page) {
  const png = await page.locator("#canvas").screenshot();
  return pictures(page, [png], `
    const seen = new Set(), d = pictures[0].data;
    for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    return seen.size;`);
}

describe("the game page", () => {
  test("draws its first frame, wins level 1 with the built-in player, and starts at level 2 after a reload", async () => {
    const { context, page } = await openPage();
    try {
      await page.goto(base + "?seed=7&fixed-dt=0.0166667&autoplay=perfect&levels=1");
      await framesAtLeast(page, 5);
      assert.ok((await colours(page)) > 100, "the first frames are not blank");
      await ended(page);
      const first = await page.evaluate(() => ({ report: bridgeherd.report(), status: bridgeherd.status }));
      assert.equal(first.status, 0, page.printed.join("\n"));
      assert.equal(first.report.seed, 7);
      assert.equal(first.report.levels.length, 1);
      assert.deepEqual([first.report.levels[0].level, first.report.levels[0].won, first.report.levels[0].finished], [1, true, true]);
      assert.equal(first.report.levels[0].result.topText, "SUCCESS");

      // The level went up in the preferences, which live in IndexedDB: a reload starts from there.
      await page.evaluate(() => bridgeherd.persisted());
      await page.reload();
      await framesAtLeast(page, 5);
      await until(page, () => { const r = bridgeherd.report(); return r && r.levels.length > 0; });
      const second = await page.evaluate(() => bridgeherd.report());
      assert.equal(second.levels[0].level, 2, page.printed.join("\n"));
    } finally {
      await context.close();
    }
  });

  test("shows what the program says of a URL parameter it refuses", async () => {
    const { context, page } = await openPage();
    try {
      await page.goto(base + "?autoplay&levels=0");
      await page.waitForSelector("#message:not([hidden])");
      assert.match(await page.textContent("#message"), /^bridgeherd: --levels: expected .*, got 0$/);
      assert.equal(await page.evaluate(() => bridgeherd.frames()), 0);
    } finally {
      await context.close();
    }
  });

  test("says clearly that it needs WebGL2 where the browser has none", async () => {
    const { context, page } = await openPage();
    try {
      await page.addInitScript(() => {
        const original = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : original.call(this, kind, ...rest);
        };
      });
      await page.goto(base);
      await page.waitForSelector("#message:not([hidden])");
      assert.match(await page.textContent("#message"), /needs WebGL 2/);
      assert.equal(await page.evaluate(() => typeof window.Module), "undefined", "the program is not loaded");
    } finally {
      await context.close();
    }
  });
});

// The desktop program's report for the same seed, step and input, played as an input script.
function desktopReport(args, script) {
  const dir = mkdtempSync(path.join(tmpdir(), "bh-web-"));
  writeFileSync(path.join(dir, "input.txt"), script);
  execFileSync(desktop, ["--headless", "--data-dir", path.join(dir, "data"), "--report", path.join(dir, "report.json"),
                         "--script", path.join(dir, "input.txt"), ...args], { stdio: "pipe" });
  return JSON.parse(readFileSync(path.join(dir, "report.json"), "utf8"));
}

describe("touch on a phone", () => {
  // A Pixel-sized phone: touch events, 412 × 915 CSS pixels at 2.625 device pixels each.
  const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

  test("a touch presses the start button; taps at the test's own timing hit and miss as the same taps do on the desktop", async () => {
    const { context, page } = await openPage(phone);
    try {
      await page.goto(base + "?seed=11&fixed-dt=0.0166667");
      const size = page.viewportSize();
      await framesAtLeast(page, 100);
      await page.touchscreen.tap(size.width * 0.5, size.height * 0.8);   // START, once the title shows
      const start = (await page.evaluate(() => bridgeherd.input)).find((e) => e.type === "touchend").frame;
      // With this seed the first bridge's tip is over the next platform from about 47 to 65 frames
      // after the start, and over water again by 180.
      for (const after of [56, 183]) {
        await framesAtLeast(page, start + after);
        await page.touchscreen.tap(size.width * 0.5, size.height * 0.45);
      }
      await until(page, () => { const r = bridgeherd.report(); return r && r.levels.length && r.levels[0].result; });
      const input = await page.evaluate(() => bridgeherd.input);
      const played = await page.evaluate(() => ({ report: bridgeherd.report(), frames: bridgeherd.frames() }));
      const touches = input.filter((e) => e.type === "touchstart");
      assert.equal(touches.length, 3);
      assert.equal(input.filter((e) => e.type === "mousedown").length, 0, "no mouse events of the browser's own besides the touches");

      // The same input on the desktop: each touch lands in the frame after the one the browser had
      // stepped when it arrived; a script line fires at the end of the frame whose game time passes it.
      const at = (frame) => ((frame - 0.5) * DT).toFixed(6);
      const lines = [`${at(start)} click interfacePanel/topBtn`, ...touches.slice(1).map((t) => `${at(t.frame)} tap`)];
      const reference = desktopReport(["--seed", "11", "--fixed-dt", "0.0166667", "--frames", String(played.frames)], lines.join("\n") + "\n");
      const results = (report) => report.levels.map((l) => ({ level: l.level, good: l.goodCount, perfect: l.perfectCount,
                                                              vibrations: l.vibrations, result: l.result && l.result.topText }));
      assert.deepEqual(results(played.report), results(reference), `script:\n${lines.join("\n")}`);
      const level = played.report.levels[0];
      assert.equal(level.goodCount + level.perfectCount, 1, "the first tap hit: " + JSON.stringify(level));
      // Sound: the first touch let the page's audio start, and the game's clips play through it.
      const sound = await page.evaluate(() => bridgeherd.sound());
      assert.equal(sound && sound.state, "running", JSON.stringify(sound));
      assert.ok(sound.started >= Object.values(level.sounds).reduce((a, b) => a + b, 0), JSON.stringify({ sound, sounds: level.sounds }));
      assert.equal(level.result.topText, "FAIL", "the second tap missed and the level failed");
    } finally {
      await context.close();
    }
  });
});

// A free loopback port (bound and let go: the bridge takes it a moment later).
async function freePort() {
  const probe = await serve({ root: pageRoot, port: 0 });
  const { port } = probe.address();
  await new Promise((done) => probe.close(done));
  return port;
}

// A program of the test's, stopped however the test ends; resolves with it once `ready` matches its output.
function start(command, args, ready) {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"] });
  let output = "";
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command} did not start: ${output}`)), 20000);
    const hear = (chunk) => {
      output += chunk;
      const m = ready.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve({ child, match: m, output: () => output });
      }
    };
    child.stdout.on("data", hear);
    child.stderr.on("data", hear);
    child.on("exit", (code) => reject(new Error(`${command} ended (${code}): ${output}`)));
  });
}

describe("the showcase page", () => {
  test("downloads its bundles from the test's server, opens a panel from them, and talks to a message server through websockify", async () => {
    const bundles = process.env.BH_SHOWCASE_BUNDLES || path.join(root, "build/web-build/showcase-bundles");
    const netserver = process.env.BH_NETSERVER || path.join(root, "build/release/tools/netserver/netserver");
    const requested = [];
    const bundleServer = await serve({ root: bundles, port: 0, log: () => {}, onRequest: (url) => requested.push(url) });
    const message = await start(netserver, ["--rule", "1=1", "--for", "120"], /listening on (\d+)/);
    const bridgePort = await freePort();
    const bridge = await start("websockify", [`127.0.0.1:${bridgePort}`, `127.0.0.1:${message.match[1]}`], /proxying|Listen/i);
    const { context, page } = await openPage();
    try {
      const assetUrl = `http://127.0.0.1:${bundleServer.address().port}/Linux`;
      await page.goto(base + `?showcase&asset-url=${encodeURIComponent(assetUrl)}&server=127.0.0.1:${bridgePort}`);
      const said = (text) => until(page, (text) => bridgeherd.log.some((l) => l.includes(text)), text, 60000);
      await said("bundles in the cache from " + assetUrl);
      await said("opened the panel of ui/info.bundle");
      await said("connected to the message server");
      await said("the message server answered");
      for (const bundle of ["/Linux/Linux", "/Linux/ui/info.bundle", "/Linux/shared/materials.bundle"])
        assert.ok(requested.includes(bundle), `${bundle} was downloaded (asked for: ${requested.join(", ")})`);
      assert.ok((await colours(page)) > 100, "the showcase is drawn");
    } finally {
      await context.close();
      bridge.child.kill();
      message.child.kill();
      bundleServer.close();
    }
  });
});

describe("the page's pictures", () => {
  // How far the browser's frame (WebGL2 on SwiftShader, GLSL ES 3.00) may be from the desktop's
  // offscreen one (OpenGL 3.3 on llvmpipe) of the same frame: measured 0.26 of 255 on average per
  // channel, 0.04 % of the pixels more than 32 apart (edges of anti-aliased triangles).
  const MEAN_BOUND = 1.5, FAR_SHARE_BOUND = 0.005;

  test("a fixed frame matches the desktop's offscreen picture of it", async () => {
    const dir = mkdtempSync(path.join(tmpdir(), "bh-web-"));
    const args = ["--seed", "7", "--fixed-dt", "0.0166667", "--frames", "240"];
    execFileSync(desktop, ["--offscreen", "--data-dir", path.join(dir, "data"), "--screenshot", path.join(dir, "desktop.png"), ...args], { stdio: "pipe" });
    const { context, page } = await openPage();
    try {
      // --screenshot asks both for the still's anti-aliasing (where a software rasteriser would go without).
      await page.goto(base + "?seed=7&fixed-dt=0.0166667&frames=240&screenshot=/run/shot.png");
      await ended(page);
      const browserShot = await page.locator("#canvas").screenshot();
      const difference = await pictures(page, [browserShot, readFileSync(path.join(dir, "desktop.png"))], `
        const [x, y] = pictures;
        if (x.width !== y.width || x.height !== y.height) return { size: x.width + "x" + x.height + " against " + y.width + "x" + y.height };
        let sum = 0, far = 0;
        for (let i = 0; i < x.data.length; i += 4) {
          let most = 0;
          for (let c = 0; c < 3; ++c) {
            const d = Math.abs(x.data[i + c] - y.data[i + c]);
            sum += d;
            most = Math.max(most, d);
          }
          if (most > 32) ++far;
        }
        const count = x.width * x.height;
        return { mean: sum / (3 * count), farShare: far / count };`);
      assert.equal(difference.size, undefined, difference.size);
      assert.ok(difference.mean < MEAN_BOUND, `mean difference ${difference.mean} of 255`);
      assert.ok(difference.farShare < FAR_SHARE_BOUND, `${(difference.farShare * 100).toFixed(3)} % of the pixels far apart`);
    } finally {
      await context.close();
    }
  });
});
