// Linked before the browser build's own JavaScript (--pre-js, after pre.js): the page's side of
// engine/platform/web/PageFiles.h. A download, the clipboard, the file picker, a box for pasting
// a text, and lasting storage (navigator.storage). Every answer goes to the game through its
// exported functions, which queue it for the next frame.

Module["nightfoldFiles"] = (function () {
    var persisted = false; // whether the browser keeps the data folder for good (as last heard)

    function storage() {
        return typeof navigator !== "undefined" ? navigator.storage : undefined;
    }

    // A string for the game, in its own memory (a code may be far larger than the stack).
    function withString(text, call) {
        var size = lengthBytesUTF8(text) + 1;
        var at = _malloc(size);
        stringToUTF8(text, at, size);
        try {
            call(at);
        } finally {
            _free(at);
        }
    }

    function copied(ok, why) {
        withString(why || "", function (at) { _nightfold_copy_finished(ok ? 1 : 0, at); });
    }

    // Where a text area is the only way (no Clipboard API, or one that refused).
    function copyByCommand(text) {
        var area = document.createElement("textarea");
        area.value = text;
        area.setAttribute("readonly", "");
        area.style.cssText = "position:fixed;left:-9999px;top:0;opacity:0";
        document.body.appendChild(area);
        area.select();
        var ok = false;
        try {
            ok = document.execCommand("copy");
        } catch (e) {
            ok = false;
        }
        area.remove();
        return ok;
    }

    var picker = null;
    var box = null;

    function pasteBox() {
        if (box)
            return box;
        box = document.createElement("div");
        box.id = "nightfold-paste";
        box.style.cssText = "position:fixed;inset:0;display:none;align-items:center;justify-content:center;" +
                            "background:rgba(20,24,48,0.55);z-index:5";
        var button = "font:600 20px/1 system-ui,sans-serif;color:#fff;border:0;border-radius:18px;" +
                     "padding:14px 28px;min-width:150px;min-height:48px;box-shadow:0 4px 0 rgba(0,0,0,0.25)";
        box.innerHTML =
            '<div style="background:#FFF4DC;border:6px solid #C9A06A;border-radius:28px;padding:16px 22px;' +
            'width:min(88vw,600px);box-sizing:border-box;text-align:center;font:600 18px/1.35 system-ui,sans-serif;' +
            'color:#3B2A1A;box-shadow:0 8px 0 rgba(0,0,0,0.2)">' +
            '<p id="nightfold-paste-prompt" style="margin:0 0 10px"></p>' +
            '<textarea id="nightfold-paste-text" rows="4" spellcheck="false" autocomplete="off" autocapitalize="off" ' +
            'style="width:100%;box-sizing:border-box;font:14px/1.3 ui-monospace,monospace;border:3px solid #C9A06A;' +
            'border-radius:12px;padding:8px;resize:none;background:#fff;color:#3B2A1A;user-select:text;' +
            '-webkit-user-select:text;-webkit-touch-callout:default;touch-action:auto"></textarea>' +
            '<div style="display:flex;gap:16px;justify-content:center;margin-top:12px">' +
            '<button id="nightfold-paste-cancel" type="button" style="' + button + ';background:#9A938A">Cancel</button>' +
            '<button id="nightfold-paste-import" type="button" style="' + button + ';background:#5DB844">Import</button>' +
            "</div></div>";
        // Keys typed here are the text's, not the game's.
        ["keydown", "keyup", "keypress"].forEach(function (type) {
            box.addEventListener(type, function (e) { e.stopPropagation(); });
        });
        document.body.appendChild(box);
        var area = box.querySelector("#nightfold-paste-text");
        box.querySelector("#nightfold-paste-cancel").addEventListener("click", function () {
            box.style.display = "none";
        });
        box.querySelector("#nightfold-paste-import").addEventListener("click", function () {
            var text = area.value;
            box.style.display = "none";
            area.value = "";
            withString(text, function (at) { _nightfold_text_pasted(at); });
        });
        return box;
    }

    return {
        offerDownload: function (name, bytes) {
            try {
                var url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
                var link = document.createElement("a");
                link.href = url;
                link.download = name;
                link.style.display = "none";
                document.body.appendChild(link);
                link.click();
                link.remove();
                setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
                return true;
            } catch (e) {
                err("nightfold: cannot offer the download " + name + ": " + e);
                return false;
            }
        },

        copyText: function (text) {
            if (navigator.clipboard && navigator.clipboard.writeText) {
                navigator.clipboard.writeText(text).then(function () { copied(true); }, function (e) {
                    if (copyByCommand(text))
                        copied(true);
                    else
                        copied(false, "the browser did not allow it: " + ((e && e.name) || e));
                });
                return;
            }
            if (copyByCommand(text))
                copied(true);
            else
                copied(false, "this browser has no clipboard for the page");
        },

        chooseFile: function (maxBytes) {
            if (!picker) {
                picker = document.createElement("input");
                picker.type = "file";
                picker.style.display = "none";
                document.body.appendChild(picker);
                picker.addEventListener("change", function () {
                    var file = picker.files && picker.files[0];
                    if (!file)
                        return;
                    // One byte past the bound is enough to tell a file too large for a farm.
                    file.slice(0, picker.nightfoldMaxBytes + 1).arrayBuffer().then(function (buffer) {
                        var path = "/tmp/nightfold-chosen-file";
                        FS.writeFile(path, new Uint8Array(buffer));
                        picker.value = "";
                        withString(path, function (at) { _nightfold_file_chosen(at); });
                    }, function (e) {
                        err("nightfold: cannot read the chosen file: " + e);
                    });
                });
            }
            picker.nightfoldMaxBytes = maxBytes;
            picker.click();
        },

        askForText: function (prompt) {
            var b = pasteBox();
            b.querySelector("#nightfold-paste-prompt").textContent = prompt;
            b.style.display = "flex";
            b.querySelector("#nightfold-paste-text").focus();
        },

        // 0: nothing kept (no IndexedDB), 1: kept while the browser has room, 2: kept for good.
        keeping: function () {
            if (typeof indexedDB === "undefined" || !indexedDB || Module["nightfoldStorageProblem"] === "none")
                return 0;
            return persisted ? 2 : 1;
        },

        askToKeep: function () {
            var s = storage();
            if (!s || !s.persist || persisted)
                return;
            s.persist().then(function (granted) {
                persisted = !!granted;
                _nightfold_keeping_changed();
            }, function (e) {
                err("nightfold: the browser did not answer the request for lasting storage: " + e);
            });
        },

        // What the browser said before the game started (main waits a moment for it).
        heard: function (granted) {
            persisted = !!granted;
        },
    };
})();

Module["preRun"] = [].concat(Module["preRun"] || []);
Module["preRun"].push(function () {
    var s = typeof navigator !== "undefined" ? navigator.storage : undefined;
    if (!s || !s.persisted)
        return;
    addRunDependency("nightfold-persisted");
    var done = false;
    function finish(granted) {
        if (done)
            return;
        done = true;
        Module["nightfoldFiles"].heard(granted);
        removeRunDependency("nightfold-persisted");
    }
    s.persisted().then(finish, function () { finish(false); });
    setTimeout(function () { finish(false); }, 2000); // a browser that never answers holds nothing up
});
