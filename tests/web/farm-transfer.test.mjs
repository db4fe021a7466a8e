// A farm taken along between the desktop and the browser, as a player takes it: exported from
// the desktop game (its file in the download folder) and imported in the page through the file
// picker and through the box for pasting a code; exported from the page (a download and the
// clipboard) and imported by the desktop game from a file dropped on its window and by the save
// tool from the code. Each side finds the same coins, day, animals and tutorial step. A file cut
// short is refused in the page with its reason and the farm left as it was; the settings say
// whether the browser keeps the farm for good.
//
// Environment as tests/web/browser.test.mjs. Screenshots in build/web-test/screenshots/.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import {existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import * as h from "./harness.mjs";

const top = process.env.NIGHTFOLD_TOP;
const native = process.env.NIGHTFOLD_NATIVE_BUILD;
const pageDir = process.env.NIGHTFOLD_PAGE;
if (!existsSync(join(pageDir, "nightfold.wasm")) || !existsSync(join(top, "build/web-test/node_modules"))) {
    if (!h.chromiumPath()) {
        console.log("skipped: the browser toolchain is not installed (scripts/install-deps.sh --web installs it)");
        process.exit(77);
    }
    console.error("error: the page or the test's node modules are missing: make web and scripts/web-test-deps.sh");
    process.exit(1);
}

const game = join(native, "app/nightfold"), tool = join(native, "app/nightfold-save");
const settings = "UIManager/Setting_UI/Frame/";
const shots = join(top, "build/web-test/screenshots");
mkdirSync(shots, {recursive: true});
const work = mkdtempSync(join(tmpdir(), "nightfold-transfer-"));
let server, browser;

before(async () => {
    server = await h.servePage(pageDir);
    browser = await h.launchChromium(h.loadPlaywright(top));
});

after(async () => {
    await browser?.close();
    await server?.close();
    rmSync(work, {recursive: true, force: true});
});

// What a farm file holds, as the save tool reads it: the farm both sides must find.
function farmOf(file) {
    const dir = mkdtempSync(join(work, "read-"));
    execFileSync(tool, ["import", file, dir], {stdio: "ignore"});
    const player = JSON.parse(execFileSync(tool, ["dump", join(dir, "save.t")], {encoding: "utf8"}));
    const tutorial = JSON.parse(execFileSync(tool, ["dump", join(dir, "saveTutorial.t")], {encoding: "utf8"}));
    return {coins: player.coin, day: player.dayCounting, animals: player.animalList.length,
            tutorial: tutorial.tutorialIndex};
}

function farmInSnapshot(s) {
    return {coins: s.player.coin, day: s.player.dayCounting, animals: s.player.animalList.length,
            tutorial: s.tutorial.stored};
}

// The desktop game, headless, fed a script; its snapshots.
function playDesktop(data, script, env = {}) {
    const file = join(work, "script.txt");
    writeFileSync(file, script);
    const out = execFileSync(game, ["--headless", "--data-dir", data, "--script", file],
                             {encoding: "utf8", env: {...process.env, ...env}, timeout: 120000});
    return out.split("\n").filter((line) => line.startsWith("{")).map((line) => JSON.parse(line));
}

// A desktop farm of its own: past the tutorial, a few animals of two kinds, coins and days.
function desktopFarm() {
    const data = mkdtempSync(join(work, "desktop-"));
    playDesktop(data, "frames 2\nquit\n");
    const player = JSON.parse(execFileSync(tool, ["dump", join(data, "save.t")], {encoding: "utf8"}));
    Object.assign(player, {coin: 12345, diamond: 40, dayCounting: 7, houseLevel: 2});
    player.animalList = [0, 0, 0, 1, 1].map((id) => ({"<AnimalID>k__BackingField": id}));
    writeFileSync(join(data, "player.json"), JSON.stringify(player));
    execFileSync(tool, ["write", "player", join(data, "player.json"), join(data, "save.t")]);
    execFileSync(tool, ["write", "tutorial", "-", join(data, "saveTutorial.t")], {input: '{"tutorialIndex": 8}'});
    return data;
}

async function newPhone(initScript) {
    const context = await browser.newContext({...h.phoneLandscape, acceptDownloads: true});
    await context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: server.url.replace(/\/$/, "")});
    if (initScript)
        await context.addInitScript(initScript);
    const page = await context.newPage();
    page.on("pageerror", (e) => console.log("page error: " + e.message));
    await page.goto(server.url);
    await h.waitForFarm(page);
    return {context, page};
}

async function until(page, test, what, timeoutMs = 30000) {
    for (const end = Date.now() + timeoutMs; ; await page.waitForTimeout(100)) {
        const s = await h.snapshot(page);
        if (s && test(s))
            return s;
        assert.ok(Date.now() < end, `waited in vain for ${what}: ` + JSON.stringify(s && s.farmTransfer));
    }
}

async function openSettings(page) {
    await h.run(page, "tap-ui Canvas/Hud/Buttons/Settings");
    return until(page, (s) => s.farmTransfer && s.openPanels.some((p) => p.name === "SettingPanel"), "the settings");
}

// Replace, then the farm the game starts again on; the farm it replaced comes as a download first.
async function replaceAndRestart(page) {
    const kept = page.waitForEvent("download");
    await h.run(page, `tap-ui ${settings}Import/Confirm/Replace`);
    const backup = await kept;
    assert.match(backup.suggestedFilename(), /^nightfold-farm-before-import-\d{4}-\d\d-\d\d-\d{4}\.nightfold$/);
    const keptFile = join(work, "kept-" + Date.now() + ".nightfold");
    await backup.saveAs(keptFile);
    const s = await until(page, (s) => s.scene === "Farm" && s.frame !== undefined && s.creatures.length > 0 &&
                                         !s.openPanels.some((p) => p.name === "SettingPanel"),
                          "the imported farm", 60000);
    return {s, keptFile};
}

test("a desktop farm goes into the browser through the file picker and the paste, and a bad file is refused",
     async () => {
    const data = desktopFarm();
    const downloads = mkdtempSync(join(work, "downloads-"));
    const [shown] = playDesktop(data, [
        "frames 300", "tap-ui Canvas/Hud/Buttons/Settings", "frames 30",
        `tap-ui ${settings}Content/Farm/Export`, "frames 2", "snapshot", "quit", ""].join("\n"),
        {XDG_DOWNLOAD_DIR: downloads});
    const [exported] = readdirSync(downloads);
    assert.match(exported, /^nightfold-farm-.*\.nightfold$/);
    const file = join(downloads, exported);
    const farm = farmOf(file);
    assert.deepEqual(farm, {coins: 12345, day: 7, animals: 5, tutorial: 8});
    assert.deepEqual(farmInSnapshot(shown), farm, "the file holds the farm the desktop showed");
    assert.match(shown.farmTransfer.result, /Farm exported to .*nightfold-farm-.*\. Its code is on the clipboard/);

    // The file picker: first a file cut short, refused with its reason; then the farm.
    const {context, page} = await newPhone();
    try {
        const before = farmInSnapshot(await openSettings(page));
        const cut = join(work, "cut.nightfold");
        writeFileSync(cut, readFileSync(file).subarray(0, 600));
        await h.run(page, `tap-ui ${settings}Content/Farm/Import`);
        for (const [chosen, what] of [[cut, "the file cut short"], [file, "the farm"]]) {
            const picker = page.waitForEvent("filechooser");
            await h.run(page, `tap-ui ${settings}Import/Choose/ChooseFile`);
            await (await picker).setFiles(chosen);
            if (chosen === cut) {
                const s = await until(page, (s) => s.farmTransfer.reason !== "", what);
                assert.match(s.farmTransfer.reason, /This file is cut short: it holds 600 bytes of the farm's/);
                assert.equal(s.farmTransfer.page, "choose");
                assert.deepEqual(farmInSnapshot(s), before, "the page's farm is as it was");
                await page.screenshot({path: join(shots, "import-refused.png")});
            }
        }
        const confirm = await until(page, (s) => s.farmTransfer.page === "confirm", "the confirmation");
        assert.match(confirm.farmTransfer.summary, /^Day 7, 12 345 coins, 5 animals\./);
        await page.screenshot({path: join(shots, "import-confirm.png")});
        const {s, keptFile} = await replaceAndRestart(page);
        assert.deepEqual(farmInSnapshot(s), farm, "the browser finds the desktop's farm");
        assert.equal(s.tutorial.complete, true);
        assert.equal(farmOf(keptFile).tutorial, before.tutorial, "the page's own farm was kept as a file first");
        await page.screenshot({path: join(shots, "imported-farm.png")});

        // The settings say how this browser keeps the farm, as the browser itself says.
        const kept = await page.evaluate(() => navigator.storage.persisted());
        const open = await openSettings(page);
        assert.match(open.farmTransfer.keeping, kept ? /keeps your farm for good/ : /may clear your farm/);
        await page.screenshot({path: join(shots, "settings-farm.png")});
    } finally {
        await context.close();
    }

    // The paste: the code of the same file, into the page's box, on another phone.
    const other = await newPhone();
    try {
        await openSettings(other.page);
        await h.run(other.page, `tap-ui ${settings}Content/Farm/Import`);
        await h.run(other.page, `tap-ui ${settings}Import/Choose/Paste`);
        const box = other.page.locator("#nightfold-paste-text");
        await box.waitFor({state: "visible"});
        await other.page.screenshot({path: join(shots, "import-paste.png")});
        await box.fill(readFileSync(file).toString("base64"));
        await other.page.locator("#nightfold-paste-import").tap();
        await until(other.page, (s) => s.farmTransfer.page === "confirm", "the confirmation of the code");
        const {s} = await replaceAndRestart(other.page);
        assert.deepEqual(farmInSnapshot(s), farm, "the pasted code brings the same farm");
    } finally {
        await other.context.close();
    }
});

test("a browser farm goes to the desktop as a download dropped on its window and as its code", async () => {
    // A browser whose lasting storage is granted at the first save (as one that keeps the site
    // on the home screen does).
    const {context, page} = await newPhone(() => {
        let granted = false;
        navigator.storage.persisted = () => Promise.resolve(granted);
        navigator.storage.persist = () => Promise.resolve((granted = true));
    });
    let file, code, farm;
    try {
        const open = await openSettings(page);
        assert.match(open.farmTransfer.keeping, /keeps your farm for good/, "asked at the first save, and granted");
        const download = page.waitForEvent("download");
        await h.run(page, `tap-ui ${settings}Content/Farm/Export`);
        const offered = await download;
        file = join(work, offered.suggestedFilename());
        await offered.saveAs(file);
        const s = await until(page, (s) => /on the clipboard/.test(s.farmTransfer.result), "the code on the clipboard");
        await page.screenshot({path: join(shots, "exported.png")});
        code = await page.evaluate(() => navigator.clipboard.readText());
        farm = farmOf(file);
        assert.deepEqual(farmInSnapshot(s), farm, "the download holds the farm the page shows");
        assert.equal(farm.tutorial, 0, "a new player's farm, its tutorial under way");
        assert.equal(code, readFileSync(file).toString("base64"), "the clipboard holds the download's code");
    } finally {
        await context.close();
    }

    // The desktop game: a farm of its own, replaced by the file dropped on its window.
    const data = desktopFarm();
    const downloads = mkdtempSync(join(work, "downloads-"));
    const snaps = playDesktop(data, [
        "frames 300", "tap-ui Canvas/Hud/Buttons/Settings", "frames 30", `tap-ui ${settings}Content/Farm/Import`,
        "frames 2", `drop-file ${file}`, "frames 2", "snapshot", `tap-ui ${settings}Import/Confirm/Replace`,
        "frames 150", "snapshot", "quit", ""].join("\n"), {XDG_DOWNLOAD_DIR: downloads});
    assert.match(snaps[0].farmTransfer.summary, /^Day 1, /);
    assert.equal(snaps[1].scene, "Farm");
    assert.deepEqual(farmInSnapshot(snaps[1]), farm, "the desktop finds the browser's farm");
    assert.deepEqual(farmOf(join(downloads, readdirSync(downloads)[0])).coins, 12345,
                     "the desktop's own farm was kept in the download folder first");

    // The save tool takes the code as pasted.
    const other = mkdtempSync(join(work, "tool-"));
    execFileSync(tool, ["import", "-", other], {input: code + "\n"});
    const player = JSON.parse(execFileSync(tool, ["dump", join(other, "save.t")], {encoding: "utf8"}));
    assert.equal(player.coin, farm.coins);
    assert.equal(player.animalList.length, farm.animals);
});
