// Linked before the browser build's own JavaScript (--pre-js): the data folder on IndexedDB and the
// page's side of engine/platform/web/WebPlatform.h.
//
// The page may set, before loading the game:
//   Module.nightfoldDataFolder     the folder kept in IndexedDB (default "/data"; pass it as --data-dir)
//   Module.onNightfoldSynced       called with null or an error after every copy to IndexedDB
//   Module.onNightfoldFarmInUse    called when another tab or window of this browser has the farm
//                                  open; the game then does not start (and writes nothing)

Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].unshift(function () {
    var folder = Module["nightfoldDataFolder"] || "/data";
    // What the game tells the player about the storage ("" while it works), read by the game.
    Module["nightfoldStorageProblem"] = "";
    var lasting = typeof indexedDB !== "undefined" && !!indexedDB;
    FS.mkdirTree(folder);
    if (lasting)
        FS.mount(IDBFS, {}, folder);
    else
        Module["nightfoldStorageProblem"] = "none"; // the farm lives in the page's memory only

    // One farm, one tab: the farm is held for the page's life, and a second tab does not start at
    // all, so it can never save over the first one's progress. (Browsers without Web Locks play
    // as before.) main starts only once the farm is held and the saves of an earlier visit are
    // back in the folder.
    addRunDependency("nightfold-data");
    function readSaves() {
        if (!lasting)
            return removeRunDependency("nightfold-data");
        FS.syncfs(true, function (e) {
            if (e)
                err("nightfold: the saved games cannot be read from this browser's storage: " + e);
            removeRunDependency("nightfold-data");
        });
    }
    if (typeof navigator !== "undefined" && navigator.locks && navigator.locks.request) {
        navigator.locks.request("nightfold-farm:" + folder, {ifAvailable: true}, function (lock) {
            if (!lock) {
                err("nightfold: the farm is open in another tab or window of this browser");
                if (Module["onNightfoldFarmInUse"])
                    Module["onNightfoldFarmInUse"]();
                return; // main never starts
            }
            readSaves();
            return new Promise(function () {}); // held until the page goes
        });
    } else {
        readSaves();
    }

    // Tells the game how the last copy went ("" when it went through), so the player hears of
    // storage that refuses the farm (a full quota, storage switched off) and of its recovery.
    function tellGame(problem) {
        if (Module["nightfoldStorageProblem"] === problem)
            return;
        Module["nightfoldStorageProblem"] = problem;
        if (typeof _nightfold_storage_changed === "function")
            _nightfold_storage_changed();
    }

    // One copy at a time; a request during a copy runs one more afterwards, so the last write
    // always reaches IndexedDB.
    var syncing = false, again = false, leaving = false;
    Module["nightfoldSyncData"] = function () {
        if (leaving || !lasting)
            return; // the page is being left: nightfoldFlushData writes everything at once
        if (syncing) {
            again = true;
            return;
        }
        syncing = true;
        FS.syncfs(false, function (e) {
            syncing = false;
            if (e)
                err("nightfold: cannot keep the game in this browser's storage: " + e);
            tellGame(e ? String((e && (e.name || e.message)) || e) : "");
            if (Module["onNightfoldSynced"])
                Module["onNightfoldSynced"](e || null);
            if (again) {
                again = false;
                Module["nightfoldSyncData"]();
            }
        });
    };

    // A page being left gets no more turns for a copy's round trips (the copy above first asks
    // IndexedDB what it holds): every file of the folder is written in one transaction issued at
    // once, from IDBFS's own pieces so the entries are exactly what its copy would write.
    Module["nightfoldFlushData"] = function () {
        if (!lasting)
            return;
        var mount = FS.lookupPath(folder).node.mount;
        var db = IDBFS.dbs[mount.mountpoint];
        if (!db)
            return Module["nightfoldSyncData"]();
        IDBFS.getLocalSet(mount, function (e, local) {
            if (e)
                return err("nightfold: cannot keep the game in this browser's storage: " + e);
            var transaction = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
            var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
            Object.keys(local.entries).sort().forEach(function (path) {
                IDBFS.loadLocalEntry(path, function (e2, entry) {
                    if (!e2)
                        IDBFS.storeRemoteEntry(store, path, entry, function () {});
                });
            });
            if (transaction.commit)
                transaction.commit();
        });
    };

    // The page goes out of sight or is left: the game pauses, and so saves, and the folder is
    // written out at once. No copy may start meanwhile: its first step, a read that needs more
    // turns of the page, would hold back the write until the page is gone.
    Module["nightfoldPageHidden"] = function () {
        leaving = true;
        try {
            _nightfold_page_hidden();
        } finally {
            leaving = false;
        }
        Module["nightfoldFlushData"]();
    };
});

Module["onRuntimeInitialized"] = (function (next) {
    return function () {
        Module["nightfold"] = {
            // Runs automation commands (one a line, as in a script file); returns what they print.
            run: function (script) {
                return ccall("nightfold_run", "string", ["string"], [String(script)]);
            },
            // Presses a key for the player (a key name as the keyboard gives it: "AC Back").
            key: function (name) {
                ccall("nightfold_key", null, ["string"], [String(name)]);
            },
            // The page point (CSS pixels from the canvas's top-left) of a world point, or null.
            pagePoint: function (x, y) {
                var out = _malloc(8);
                try {
                    if (!_nightfold_page_point(x, y, out))
                        return null;
                    return {x: HEAPF32[out >> 2], y: HEAPF32[(out >> 2) + 1]};
                } finally {
                    _free(out);
                }
            },
        };
        document.addEventListener("visibilitychange", function () {
            if (document.visibilityState === "hidden")
                Module["nightfoldPageHidden"]();
            else
                _nightfold_page_shown();
        });
        window.addEventListener("pagehide", Module["nightfoldPageHidden"]);
        if (next)
            next();
    };
})(Module["onRuntimeInitialized"]);
