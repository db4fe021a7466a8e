// The browser build's figures, in the machine's Chromium (SwiftShader WebGL, headless) as a phone
// held sideways (844 x 390 CSS pixels at 2x): the time from asking for the page to the first farm
// frame, cold (nothing cached) and warm (the service worker's copy), and the frame rate of a farm
// with 100 animals. Run after `make web` and scripts/web-test-deps.sh:
//     node bench/web/farm-fps.mjs [build/default]
// NIGHTFOLD_DPR=1 measures at one device pixel per CSS pixel instead of two; NIGHTFOLD_WEB_APP
// serves another built page folder (an older build's, to compare) instead of build/web/app.
// Prints one JSON line per figure. Nothing is asserted: the figures depend on the machine's load.
import {execFileSync} from "node:child_process";
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import * as h from "../../tests/web/harness.mjs";

const top = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const native = resolve(process.argv[2] || join(top, "build/default"));
const report = (figure) => console.log(JSON.stringify(figure));

// A returning player with `count` animals: golden hens and sheep and third-tier cows in turn, the
// top tiers, so no merge thins the farm while it is measured.
function farmSaves(count) {
    const dir = mkdtempSync(join(tmpdir(), "nightfold-bench-"));
    try {
        const game = join(native, "app/nightfold"), tool = join(native, "app/nightfold-save");
        writeFileSync(join(dir, "first.txt"), "frames 2\nquit\n");
        execFileSync(game, ["--headless", "--data-dir", dir, "--script", join(dir, "first.txt")], {stdio: "ignore"});
        const player = JSON.parse(execFileSync(tool, ["dump", join(dir, "save.t")], {encoding: "utf8"}));
        player.dayCounting = 3;
        player.houseLevel = 10;
        player.animalList = Array.from({length: count}, (_, i) => ({"<AnimalID>k__BackingField": [3, 7, 10][i % 3]}));
        writeFileSync(join(dir, "player.json"), JSON.stringify(player));
        execFileSync(tool, ["write", "player", join(dir, "player.json"), join(dir, "save.t")]);
        execFileSync(tool, ["write", "tutorial", "-", join(dir, "saveTutorial.t")], {input: '{"tutorialIndex": 8}'});
        return {"save.t": readFileSync(join(dir, "save.t")), "saveTutorial.t": readFileSync(join(dir, "saveTutorial.t"))};
    } finally {
        rmSync(dir, {recursive: true, force: true});
    }
}

async function timeToFarm(page, url) {
    const started = Date.now();
    await page.goto(url);
    await h.waitForFarm(page, 120000);
    return Date.now() - started;
}

const server = await h.servePage(resolve(process.env.NIGHTFOLD_WEB_APP || join(top, "build/web/app")), {
    "/quit.txt": "quit\n",
});
const browser = await h.launchChromium(h.loadPlaywright(top));
try {
    const context = await browser.newContext({...h.phoneLandscape, deviceScaleFactor: Number(process.env.NIGHTFOLD_DPR || 2)});
    const page = await context.newPage();
    report({figure: "first farm frame, cold", ms: await timeToFarm(page, server.url)});
    await page.evaluate(() => navigator.serviceWorker.ready);
    report({figure: "first farm frame, warm (service worker)", ms: await timeToFarm(page, server.url)});

    await page.goto(server.url + "?script=quit.txt");
    await page.waitForFunction(() => window.Module && window.Module.FS && window.Module.calledRun);
    await h.writeSaves(page, farmSaves(100));
    await page.goto(server.url);
    let s = await h.waitForFarm(page, 120000);
    await page.waitForTimeout(3000); // past the scene's first frames
    s = await h.snapshot(page);
    const started = Date.now(), firstFrame = s.frame;
    await page.waitForTimeout(10000);
    s = await h.snapshot(page);
    const seconds = (Date.now() - started) / 1000;
    report({figure: "frames a second, 100 animals", animals: s.creatures.length, fps: +((s.frame - firstFrame) / seconds).toFixed(1),
            canvas: await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height])});
    await page.screenshot({path: join(top, "build/web-test/farm-100.png")});
} finally {
    await browser.close();
    await server.close();
}
