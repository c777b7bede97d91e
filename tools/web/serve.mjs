// A static server for the browser build (build/web), with the types and headers the page needs:
// application/wasm for the wasm (the browser compiles it while it downloads), no caching of the
// page's own files (a rebuild shows at the next reload), and CORS for the asset bundles, so a page
// served from elsewhere may download them. Binds loopback unless told otherwise.
//
//   node tools/web/serve.mjs --root build/web [--port 8000] [--host 127.0.0.1]
//   import { serve } from "./serve.mjs"; const server = await serve({ root, port: 0 });   // port 0: any free one
//
// `isolated` adds the cross-origin isolation headers (the page then may load nothing from another
// origin that does not allow it): the benchmark's clock, performance.now(), is then exact to
// microseconds rather than to a tenth of a millisecond.
import { createServer } from "node:http";
import { createReadStream, promises as fs } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png",
  ".css": "text/css; charset=utf-8", ".bundle": "application/octet-stream", ".ttf": "font/ttf", ".ttc": "font/collection",
};

export function serve({ root, port = 8000, host = "127.0.0.1", isolated = false, log = () => {}, onRequest = () => {} }) {
  const top = path.resolve(root);
  const isolation = isolated ? { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" } : {};
  const server = createServer(async (request, response) => {
    const headers = { "Access-Control-Allow-Origin": "*", "Cache-Control": "no-cache", "X-Content-Type-Options": "nosniff", ...isolation };
    if (request.method === "OPTIONS") {
      response.writeHead(204, { ...headers, "Access-Control-Allow-Methods": "GET, HEAD", "Access-Control-Allow-Headers": "*" });
      return response.end();
    }
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, headers);
      return response.end();
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      response.writeHead(400, headers);
      return response.end();
    }
    onRequest(name);
    // Only files under the root: the resolved path must stay inside it.
    const file = path.resolve(top, "." + (name.endsWith("/") ? name + "index.html" : name));
    if (file !== top && !file.startsWith(top + path.sep)) {
      response.writeHead(403, headers);
      return response.end();
    }
    let stat;
    try {
      stat = await fs.stat(file);
    } catch {
      stat = null;
    }
    if (!stat || !stat.isFile()) {
      log(`404 ${name}`);
      response.writeHead(404, { ...headers, "Content-Type": "text/plain" });
      return response.end("not found\n");
    }
    response.writeHead(200, { ...headers, "Content-Type": TYPES[path.extname(file)] || "application/octet-stream", "Content-Length": stat.size });
    if (request.method === "HEAD") return response.end();
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const option = (name, fallback) => {
    const at = process.argv.indexOf(name);
    return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
  };
  const root = option("--root", "build/web");
  const host = option("--host", "127.0.0.1");
  const server = await serve({ root, host, port: Number(option("--port", "8000")), log: (l) => console.log(l) });
  const { port } = server.address();
  console.log(`serving ${root} at http://${host.includes(":") ? `[${host}]` : host}:${port}/ (Ctrl-C stops)`);
}
