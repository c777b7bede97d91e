// The browser build's figures, each against a baseline of the same run:
//   1. transfer size of the game page, gzip- and brotli-compressed (baseline: the files as they are);
//   2. navigation to the first drawn frame in headless chromium (baseline: the desktop offscreen
//      program's first presented frame);
//   3. level-45 autoplay frame time in the browser (baseline: the desktop offscreen build, same level,
//      seed and step).
//
//   node bench/web/web-bench.mjs        (after scripts/web build and the release build; BH_WEB_ROOT and
//                                        BH_DESKTOP_PROGRAM name other builds of the page and the program)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, statSync } from "node:fs";
import { tmpdir, loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import { chromium } from "../../tests/web/node_modules/playwright-core/index.mjs";
import { serve } from "../../tools/web/serve.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const pageRoot = process.env.BH_WEB_ROOT || path.join(root, "build/web");
const desktop = process.env.BH_DESKTOP_PROGRAM || path.join(root, "build/release/app/bridgeherd");
const mb = (bytes) => (bytes / 1048576).toFixed(2) + " MB";
const ratio = (x, base) => (x / base).toFixed(2) + "×";
console.log(`load average ${loadavg().map((l) => l.toFixed(1)).join(" ")} on ${execFileSync("nproc").toString().trim()} cores`);

// --- 1. Transfer size ------------------------------------------------------------------------------
let raw = 0, gzip = 0, brotli = 0;
for (const name of readdirSync(pageRoot)) {
  const file = path.join(pageRoot, name);
  if (!statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const g = gzipSync(bytes, { level: 9 }).length;
  const b = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  raw += bytes.length; gzip += g; brotli += b;
  console.log(`  ${name.padEnd(18)} ${mb(bytes.length).padStart(9)}  gzip ${mb(g).padStart(9)}  brotli ${mb(b).padStart(9)}`);
}
console.log(`transfer: ${mb(raw)} as built; gzip ${mb(gzip)} (${ratio(gzip, raw)}), brotli ${mb(brotli)} (${ratio(brotli, raw)})`);
const cjk = readFileSync(path.join(pageRoot, "fonts/wqy-microhei.ttc"));
console.log(`  the CJK face, fetched only when a text needs it: ${mb(cjk.length)}, gzip ${mb(gzipSync(cjk, { level: 9 }).length)}`);

// --- 2 and 3 in the browser ----------------------------------------------------------------------
// Cross-origin isolated, so the page's clock times sub-millisecond spans (else it counts in 0.1 ms).
const server = await serve({ root: pageRoot, port: 0, isolated: true });
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({ executablePath: "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"] });
// The frame-time run without the display's 60 Hz cap on animation frames, as the desktop's offscreen
// run has none: what a frame costs, not how often the display asks for one.
const uncapped = await chromium.launch({ executablePath: "/usr/bin/chromium",
  args: ["--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-frame-rate-limit", "--disable-gpu-vsync"] });

async function firstFrame() {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  await page.goto(base + "?seed=7&frames=30");
  await page.waitForFunction(() => window.bridgeherd && bridgeherd.firstFrame !== null, null, { timeout: 60000, polling: 10 });
  const ms = await page.evaluate(() => bridgeherd.firstFrame);
  await context.close();
  return ms;
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const browserFirst = [];
for (let i = 0; i < 5; ++i) browserFirst.push(await firstFrame());
const desktopFirst = [];
for (let i = 0; i < 5; ++i) {
  const out = execFileSync(desktop, ["--offscreen", "--seed", "7", "--frames", "30", "--data-dir", mkdtempSync(path.join(tmpdir(), "bh-bench-"))]).toString();
  desktopFirst.push(Number(/first frame presented after (\d+) ms/.exec(out)[1]));
}
console.log(`first frame: browser navigation to first drawn frame ${median(browserFirst).toFixed(0)} ms (median of 5), ` +
            `desktop offscreen start to first present ${median(desktopFirst)} ms: ${ratio(median(browserFirst), median(desktopFirst))}`);

// Level 45 with the built-in player, the same seed and step in both, played twice on each side:
// once as a player runs it (the simulation's time per frame, and whole frames: in the browser the
// animation frames' pace), and once with BH_MEASURE_FRAME_WORK=1, where each frame waits until its
// drawing is done and is timed from its start to its end (the frame's own work, GPU included).
const levelArgs = { seed: "45", "fixed-dt": "0.0166667", level: "45", autoplay: "perfect", levels: "1" };
async function browserLevel(environment) {
  const context = await uncapped.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  await page.addInitScript((environment) => { window.bridgeherdEnvironment = environment; }, environment);
  await page.goto(base + "?" + new URLSearchParams(levelArgs).toString());
  await page.waitForFunction(() => window.bridgeherd && bridgeherd.ended, null, { timeout: 900000, polling: 500 });
  const [report, isolated] = await page.evaluate(() => [bridgeherd.report(), crossOriginIsolated]);
  await context.close();
  if (!isolated) console.log("  (the page was not cross-origin isolated: its clock counts in 0.1 ms)");
  return report;
}
function desktopLevel(environment) {
  const dir = mkdtempSync(path.join(tmpdir(), "bh-bench-"));
  execFileSync(desktop, ["--offscreen", "--data-dir", path.join(dir, "data"), "--report", path.join(dir, "r.json"),
                         ...Object.entries(levelArgs).map(([k, v]) => `--${k}=${v}`)], { env: { ...process.env, ...environment } });
  return JSON.parse(readFileSync(path.join(dir, "r.json"), "utf8"));
}
const measuring = { BH_MEASURE_FRAME_WORK: "1" };
const web = await browserLevel({}), desk = desktopLevel({});
const webWork = await browserLevel(measuring), deskWork = desktopLevel(measuring);
const figures = (f) => `median ${f.median.toFixed(3)} ms, mean ${f.mean.toFixed(3)} ms, p99 ${f.p99.toFixed(2)} ms`;
const line = (what, key, w, d, by = "median") =>
  console.log(`level 45 ${what} (${key}): browser ${figures(w[key])}; desktop offscreen ${figures(d[key])}: ` +
              `${ratio(w[key][by], d[key][by])} by the ${by}`);
line("simulation", "frameCpuMs", web, desk);
line("frame's own work, drawing finished", "frameWorkMs", webWork, deskWork);
// Unpaced, the browser runs animation frames back to back while the GPU process takes the drawing
// in and waits only when its queue is full: their median is a frame that did not wait, their mean
// the pace the GPU keeps.
line("whole frame (browser: animation frames; desktop: unpaced, two frames in flight)", "frameMs", web, desk, "mean");
console.log(`level 45: ${web.frames} frames in the browser, ${desk.frames} on the desktop; won ${web.levels[0].won} / ${desk.levels[0].won}`);
await browser.close();
await uncapped.close();
server.close();
