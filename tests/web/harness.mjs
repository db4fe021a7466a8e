// What the browser tests and the browser benchmark share: a static server for the built page on
// this machine only, the machine's Chromium through playwright-core, a phone-sized landscape
// touch screen, the game's automation hooks, and a small PNG reader for screenshots.
import {createServer} from "node:http";
import {readFile} from "node:fs/promises";
import {existsSync} from "node:fs";
import {extname, join, normalize, sep} from "node:path";
import {inflateSync} from "node:zlib";
import {createRequire} from "node:module";

// playwright-core is installed by scripts/web-test-deps.sh into build/web-test/.
export function loadPlaywright(top) {
    const require = createRequire(join(top, "build", "web-test", "package.json"));
    return require("playwright-core");
}

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
};

// Serves `root` on 127.0.0.1 at a free port; `extra` maps paths to bodies (a test's script file).
export async function servePage(root, extra = {}) {
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        try {
            if (extra[path] !== undefined) {
                response.writeHead(200, {"content-type": types[extname(path)] || "application/octet-stream"});
                response.end(extra[path]);
                return;
            }
            const file = normalize(join(root, path === "/" ? "index.html" : path));
            if (!file.startsWith(normalize(root) + sep))
                throw new Error("outside the page");
            const body = await readFile(file);
            response.writeHead(200, {"content-type": types[extname(file)] || "application/octet-stream"});
            response.end(body);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return {url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r))};
}

export function chromiumPath() {
    for (const candidate of [process.env.NIGHTFOLD_CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
        if (candidate && existsSync(candidate))
            return candidate;
    return null;
}

// Headless Chromium draws WebGL with SwiftShader on a machine without a GPU. Its sandbox cannot
// start as root, so only then is it switched off.
export async function launchChromium(playwright, extraArgs = []) {
    const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required",
                  ...extraArgs];
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    return playwright.chromium.launch({executablePath: chromiumPath(), headless: true, args});
}

// A phone held sideways: 844 × 390 CSS pixels at twice the density, touch only.
export const phoneLandscape = {viewport: {width: 844, height: 390}, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Runs automation commands in the page's game and returns the JSON lines they print.
export async function run(page, script) {
    const out = await page.evaluate((s) => window.Module.nightfold.run(s), script);
    return out.split("\n").filter((line) => line.startsWith("{")).map((line) => JSON.parse(line));
}

export async function snapshot(page) {
    return (await run(page, "snapshot"))[0];
}

// Waits until the game's hooks answer and the farm scene is up; returns its snapshot.
export async function waitForFarm(page, timeoutMs = 60000) {
    await page.waitForFunction(() => window.Module && window.Module.nightfold, null, {timeout: timeoutMs});
    const until = Date.now() + timeoutMs;
    for (;;) {
        const s = await snapshot(page);
        if (s && s.scene === "Farm" && s.creatures.length > 0)
            return s;
        if (Date.now() > until)
            throw new Error("the farm did not show within " + timeoutMs + " ms: " + JSON.stringify(s).slice(0, 300));
        await page.waitForTimeout(100);
    }
}

// Replaces what the page's data folder holds (saves, settings, logout time) with these files
// (name → bytes) and waits until IndexedDB has them.
export async function writeSaves(page, files) {
    const encoded = Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, Buffer.from(bytes).toString("base64")]));
    await page.evaluate((all) => new Promise((resolve, reject) => {
        const FS = window.Module.FS;
        for (const name of FS.readdir("/data"))
            if (FS.isFile(FS.stat("/data/" + name).mode))
                FS.unlink("/data/" + name);
        for (const [name, base64] of Object.entries(all))
            window.Module.FS.writeFile("/data/" + name, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
        window.Module.FS.syncfs(false, (e) => (e ? reject(new Error(String(e))) : resolve()));
    }), encoded);
}

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into RGBA pixels.
export function decodePng(bytes) {
    let at = 8, width = 0, height = 0, colourType = 0;
    const idat = [];
    while (at < bytes.length) {
        const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
        const data = bytes.subarray(at + 8, at + 8 + length);
        if (type === "IHDR") {
            width = data.readUInt32BE(0);
            height = data.readUInt32BE(4);
            if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0)
                throw new Error("only 8-bit RGB or RGBA PNG without interlacing");
            colourType = data[9];
        } else if (type === "IDAT") {
            idat.push(data);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(idat));
    const channels = colourType === 6 ? 4 : 3, stride = width * channels;
    const pixels = Buffer.alloc(width * height * 4), line = Buffer.alloc(stride), previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
            let add = 0;
            if (filter === 1) add = a;
            else if (filter === 2) add = b;
            else if (filter === 3) add = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            line[i] = (line[i] + add) & 255;
        }
        for (let x = 0; x < width; ++x) {
            pixels[(y * width + x) * 4] = line[x * channels];
            pixels[(y * width + x) * 4 + 1] = line[x * channels + 1];
            pixels[(y * width + x) * 4 + 2] = line[x * channels + 2];
            pixels[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        line.copy(previous);
    }
    return {width, height, pixels};
}
