// The page in a real browser: the machine's Chromium (SwiftShader WebGL, headless) as a phone held
// sideways with a touch screen. The farm shows and is drawn, a real tap on an egg credits it, a
// reload without a connection brings the same farm back, a phone held upright is asked to turn,
// and a browser without WebGL gets a clear message.
//
// Environment: NIGHTFOLD_TOP (the source tree), NIGHTFOLD_NATIVE_BUILD (for the save tool),
// NIGHTFOLD_PAGE (the built page, build/web/app). Exit 77 (skipped) only where the browser
// toolchain is not installed at all. Screenshots are kept in build/web-test/screenshots/.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import * as h from "./harness.mjs";

const top = process.env.NIGHTFOLD_TOP;
const native = process.env.NIGHTFOLD_NATIVE_BUILD;
const pageDir = process.env.NIGHTFOLD_PAGE;
const hasTool = (name) => {
    try {
        execFileSync("sh", ["-c", `command -v ${name}`], {stdio: "ignore"});
        return true;
    } catch {
        return false;
    }
};
if (!existsSync(join(pageDir, "nightfold.wasm")) || !existsSync(join(top, "build/web-test/node_modules"))) {
    if (!hasTool("emcc") || !h.chromiumPath()) {
        console.log("skipped: the browser toolchain is not installed (scripts/install-deps.sh --web installs it)");
        process.exit(77);
    }
    console.error("error: the page or the test's node modules are missing: make web and scripts/web-test-deps.sh");
    process.exit(1);
}

const shots = join(top, "build/web-test/screenshots");
mkdirSync(shots, {recursive: true});
let server, browser, context, page;

before(async () => {
    server = await h.servePage(pageDir, {"/quit.txt": "quit\n"});
    browser = await h.launchChromium(h.loadPlaywright(top));
    context = await browser.newContext(h.phoneLandscape);
    page = await context.newPage();
    page.on("pageerror", (e) => console.log("page error: " + e.message));
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// A returning player's saves, made with the native save tool: past the tutorial, four hens.
function returningPlayerSaves() {
    const dir = mkdtempSync(join(tmpdir(), "nightfold-web-"));
    try {
        const game = join(native, "app/nightfold"), tool = join(native, "app/nightfold-save");
        writeFileSync(join(dir, "first.txt"), "frames 2\nquit\n");
        execFileSync(game, ["--headless", "--data-dir", dir, "--script", join(dir, "first.txt")], {stdio: "ignore"});
        const player = JSON.parse(execFileSync(tool, ["dump", join(dir, "save.t")], {encoding: "utf8"}));
        player.dayCounting = 2;
        player.animalList = [0, 0, 0, 0].map((id) => ({"<AnimalID>k__BackingField": id}));
        writeFileSync(join(dir, "player.json"), JSON.stringify(player));
        execFileSync(tool, ["write", "player", join(dir, "player.json"), join(dir, "save.t")]);
        execFileSync(tool, ["write", "tutorial", "-", join(dir, "saveTutorial.t")], {input: '{"tutorialIndex": 8}'});
        return {"save.t": readFileSync(join(dir, "save.t")), "saveTutorial.t": readFileSync(join(dir, "saveTutorial.t"))};
    } finally {
        rmSync(dir, {recursive: true, force: true});
    }
}

function assertNotBlank(png, what) {
    const {width, height, pixels} = h.decodePng(png);
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
        const key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3;
        counts.set(key, (counts.get(key) || 0) + 1);
    }
    const commonest = Math.max(...counts.values()) / (width * height);
    assert.ok(counts.size > 200 && commonest < 0.6,
              `${what} looks blank: ${counts.size} colours, the commonest covers ${(commonest * 100).toFixed(0)} %`);
}

test("a new player's farm fills a phone's landscape screen and is drawn", async () => {
    const started = Date.now();
    await page.goto(server.url);
    const farm = await h.waitForFarm(page);
    console.log(`first farm frame ${Date.now() - started} ms after the page was asked for`);
    assert.equal(farm.tutorial.complete, false);
    const canvas = await page.evaluate(() => {
        const c = document.getElementById("canvas");
        return {width: c.width, height: c.height, scrollable: document.scrollingElement.scrollHeight > innerHeight};
    });
    assert.deepEqual(canvas, {width: 844 * 2, height: 390 * 2, scrollable: false}, "canvas = viewport x devicePixelRatio");
    assert.equal(await page.locator("#loading").isVisible(), false);
    await page.waitForTimeout(500);
    const png = await page.screenshot({path: join(shots, "new-player.png")});
    assertNotBlank(png, "the new player's farm");
});

test("a tap on an egg credits it, and a reload without a connection keeps the count", async () => {
    // The game stops at once on this visit, so nothing of it saves over the files put in its place.
    await page.goto(server.url + "?script=quit.txt");
    await page.waitForFunction(() => window.Module && window.Module.FS && window.Module.calledRun);
    await h.writeSaves(page, returningPlayerSaves());
    await page.goto(server.url);
    let s = await h.waitForFarm(page);
    assert.equal(s.tutorial.complete, true, "the returning player's saves were read from IndexedDB");
    const eggsBefore = s.player.egg;

    let egg;
    for (const until = Date.now() + 90000; !egg; await page.waitForTimeout(250)) {
        assert.ok(Date.now() < until, "no hen laid an egg within 90 s: " + JSON.stringify(
            {frame: s.frame, clock: s.clock, timeScale: s.timeScale, panels: s.openPanels, creatures: s.creatures}).slice(0, 600));
        s = await h.snapshot(page);
        // Should a welcome-back reward come, it pauses the farm until collected: collect it, as a
        // player would.
        if (s.openPanels.some((panel) => panel.name === "WelcomeBackPanel"))
            await h.run(page, "tap-ui UIManager/WB_Reward/Frame/Content/Collect\nframes 20");
        egg = s.items.find((item) => item.type === "NormalEgg");
    }
    const point = await page.evaluate(([x, y]) => window.Module.nightfold.pagePoint(x, y), [egg.x, egg.y]);
    await page.touchscreen.tap(point.x, point.y);
    for (const until = Date.now() + 10000; s.player.egg === eggsBefore; await page.waitForTimeout(100)) {
        assert.ok(Date.now() < until, `the tap at ${point.x.toFixed(0)},${point.y.toFixed(0)} did not collect the egg`);
        s = await h.snapshot(page);
    }
    assert.equal(s.player.egg, eggsBefore + 1);
    assert.ok(!s.items.some((item) => item.id === egg.id), "the egg is gone from the farm");
    await page.screenshot({path: join(shots, "returning-player.png")});

    // Offline: the service worker serves the page, IndexedDB the farm.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    try {
        await page.reload();
        s = await h.waitForFarm(page);
    } finally {
        await context.setOffline(false);
    }
    assert.equal(s.player.egg, eggsBefore + 1, "the collected egg survived the reload");
    assertNotBlank(await page.screenshot({path: join(shots, "after-reload.png")}), "the farm after a reload");
});

test("a second tab of the same farm says it is open elsewhere and does not start", async () => {
    await h.waitForFarm(page); // the first tab plays the farm
    const other = await context.newPage();
    try {
        await other.goto(server.url);
        await other.locator("#problem").waitFor({state: "visible", timeout: 30000});
        assert.match(await other.locator("#problem").innerText(), /open in another tab or window/);
        assert.equal(await other.evaluate(() => !!(window.Module && window.Module.nightfold && window.Module.calledRun)),
                     false, "the game did not start, so it wrote nothing");
        await other.screenshot({path: join(shots, "farm-open-elsewhere.png")});
    } finally {
        await other.close();
    }
    assert.equal((await h.snapshot(page)).scene, "Farm", "the first tab plays on");
});

test("without IndexedDB the farm plays and the player hears it lasts only while the page is open", async () => {
    const bare = await browser.newContext(h.phoneLandscape);
    try {
        await bare.addInitScript(() => Object.defineProperty(window, "indexedDB", {value: undefined}));
        const other = await bare.newPage();
        await other.goto(server.url);
        const s = await h.waitForFarm(other);
        const notice = s.openPanels.find((panel) => panel.name === "NoticePanel");
        assert.ok(notice, "the notice banner is open: " + JSON.stringify(s.openPanels.map((panel) => panel.name)));
        assert.match(JSON.stringify(notice.widgets), /lasts only while the page stays open/);
        await other.waitForTimeout(300);
        await other.screenshot({path: join(shots, "no-storage.png")});
    } finally {
        await bare.close();
    }
});

test("a ?script= that names a web page says so instead of leaving the page blank", async () => {
    const bare = await browser.newContext(h.phoneLandscape);
    try {
        const other = await bare.newPage();
        await other.goto(server.url + "?script=index.html");
        await other.locator("#problem").waitFor({state: "visible", timeout: 20000});
        assert.match(await other.locator("#problem").innerText(), /is a web page, not a script/);
    } finally {
        await bare.close();
    }
});

test("a phone held upright is asked to turn", async () => {
    await page.setViewportSize({width: 390, height: 844});
    try {
        await page.waitForTimeout(300);
        assert.equal(await page.locator("#turn").isVisible(), true);
        assert.match(await page.locator("#turn").innerText(), /Turn your phone/);
        await page.screenshot({path: join(shots, "portrait.png")});
    } finally {
        await page.setViewportSize(h.phoneLandscape.viewport);
    }
    await page.waitForTimeout(300);
    assert.equal(await page.locator("#turn").isVisible(), false);
});

test("a phone turned from upright to sideways shows the whole farm, and taps land on what is drawn", async () => {
    // A returning player opens the game holding the phone upright (the game runs under the card
    // asking to turn it), then turns it: in the frames that show the new shape the farm is fitted
    // to it, the barn is drawn where the camera says, and a real tap there opens the shop. The
    // first tap also asks for the whole screen, and the phone's Back closes the shop, not the page.
    const upright = await browser.newContext({...h.phoneLandscape, viewport: {width: 390, height: 844}});
    try {
        const phone = await upright.newPage();
        phone.on("pageerror", (e) => console.log("page error: " + e.message));
        await phone.goto(server.url + "?script=quit.txt");
        await phone.waitForFunction(() => window.Module && window.Module.FS && window.Module.calledRun);
        await h.writeSaves(phone, returningPlayerSaves());
        await phone.goto(server.url);
        let s = await h.waitForFarm(phone);
        assert.equal(s.screen.width, 390 * 2);
        assert.ok(s.camera.orthographicSize > 15, "upright, the 16:9 width shows, with sky above");
        await phone.setViewportSize(h.phoneLandscape.viewport);
        for (const until = Date.now() + 10000; s.screen.width !== 844 * 2; await phone.waitForTimeout(50)) {
            assert.ok(Date.now() < until, "the game never saw the phone turned: " + JSON.stringify(s.screen));
            s = await h.snapshot(phone);
        }
        // The farm fills the screen: the whole height of the scene's view (no letterbox above or
        // below), the fence, the barn and the stall inside the width.
        assert.ok(Math.abs(s.camera.orthographicSize - 5.4) < 1e-3, "fitted to 19.5:9: " + JSON.stringify(s.camera));
        assert.ok(Math.abs(s.camera.aspect - 844 / 390) < 1e-3);
        assert.ok(s.camera.orthographicSize * s.camera.aspect > 8.3, "the barn's left edge and the stall show");
        // The barn's red wall, left of its door (the barn stands at -6.7, 0.6).
        const barn = await phone.evaluate(() => window.Module.nightfold.pagePoint(-7.5, 1.0));
        assert.ok(barn.x > 0 && barn.x < 844 && barn.y > 0 && barn.y < 390, JSON.stringify(barn));
        const {width, pixels} = h.decodePng(await phone.screenshot({path: join(shots, "turned.png")}));
        const at = (4 * (Math.round(barn.y * 2) * width + Math.round(barn.x * 2)));
        const [r, g, b] = [pixels[at], pixels[at + 1], pixels[at + 2]];
        assert.ok(r > 80 && r > 1.8 * g && r > 1.8 * b, `the barn's red wall is drawn where the camera puts it, not ${r},${g},${b}`);

        await phone.touchscreen.tap(barn.x, barn.y);
        for (const until = Date.now() + 10000; !s.openPanels.some((p) => p.name === "AnimalShopPanel");
             await phone.waitForTimeout(100)) {
            assert.ok(Date.now() < until, `a tap on the barn at ${barn.x.toFixed(0)},${barn.y.toFixed(0)} opened nothing`);
            s = await h.snapshot(phone);
        }
        await phone.screenshot({path: join(shots, "turned-shop.png")});
        const fullscreen = await phone.evaluate(() => !!document.fullscreenElement);
        assert.equal(fullscreen, true, "the first tap in a phone's tab asks for the whole screen");
        const url = phone.url();
        await phone.evaluate(() => history.back());
        for (const until = Date.now() + 10000; s.openPanels.length > 0; await phone.waitForTimeout(100)) {
            assert.ok(Date.now() < until, "Back left the shop open: " + JSON.stringify(s.openPanels.map((p) => p.name)));
            s = await h.snapshot(phone);
        }
        await phone.evaluate(() => history.back()); // nothing open: Back does nothing
        await phone.waitForTimeout(500);
        assert.equal(phone.url(), url, "the page is still the farm");
        s = await h.snapshot(phone);
        assert.equal(s.scene, "Farm");
        assert.deepEqual(s.openPanels, []);
    } finally {
        await upright.close();
    }
});

test("without WebGL the page says what is missing instead of starting", async () => {
    const bare = await browser.newContext(h.phoneLandscape);
    try {
        await bare.addInitScript(() => {
            const original = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
                return /webgl/.test(kind) ? null : original.call(this, kind, ...rest);
            };
        });
        const other = await bare.newPage();
        await other.goto(server.url);
        await other.locator("#problem").waitFor({state: "visible", timeout: 10000});
        assert.match(await other.locator("#problem").innerText(), /WebGL/);
        await other.screenshot({path: join(shots, "no-webgl.png")});
        assert.equal(await other.evaluate(() => !!window.Module), false, "the game did not start");
    } finally {
        await bare.close();
    }
});
