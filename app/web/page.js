// The game's page: checks the browser can draw the farm, shows the download, starts the game with
// its data folder in IndexedDB, resumes sound on the first touch and makes the page installable.
//
// ?script=FILE  plays an automation script (a file beside the page, as the native game's
// --script takes) once the game has started; what it prints goes to the console and to
// Module.nightfoldOutput. Module.nightfold.run(text) does the same at any time.
"use strict";

(function () {
    var loading = document.getElementById("loading");
    var loadingText = document.getElementById("loading-text");
    var loadingFill = document.getElementById("loading-fill");

    function showProblem(text) {
        document.getElementById("problem-text").textContent = text;
        document.getElementById("problem").style.display = "flex";
        loading.style.display = "none";
    }

    function hasWebGL() {
        try {
            var probe = document.createElement("canvas");
            return !!(window.WebGLRenderingContext && (probe.getContext("webgl") || probe.getContext("experimental-webgl")));
        } catch (e) {
            return false;
        }
    }

    // Only a script beside the page: a link must not make the game fetch from elsewhere.
    function scriptUrl() {
        var name = new URLSearchParams(location.search).get("script");
        if (!name)
            return null;
        var url = new URL(name, location.href);
        if (url.origin !== location.origin)
            throw new Error("the script must come from this site, not " + url.origin);
        return url;
    }

    function start(scriptText) {
        var output = [], errors = [];
        var args = ["--data-dir", "/data", "--package", "/nightfold.pak"];
        if (scriptText !== null)
            args.push("--script", "/script.txt");
        window.Module = {
            canvas: document.getElementById("canvas"),
            arguments: args,
            nightfoldDataFolder: "/data",
            nightfoldOutput: output,
            preRun: [function () {
                if (scriptText !== null)
                    FS.writeFile("/script.txt", scriptText);
            }],
            postRun: [function () { loading.style.display = "none"; }],
            print: function (text) {
                output.push(text);
                console.log(text);
            },
            printErr: function (text) {
                errors.push(text);
                if (errors.length > 20)
                    errors.shift();
                console.warn(text);
            },
            // The package download reports "… (loaded/total)"; an empty status means it is done.
            setStatus: function (text) {
                var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
                if (m && Number(m[2]) > 0) {
                    var share = Math.min(1, Number(m[1]) / Number(m[2]));
                    loadingFill.style.width = (share * 100).toFixed(1) + "%";
                    loadingText.textContent = "Loading the farm… " + Math.floor(share * 100) + " %";
                } else if (!text) {
                    loadingFill.style.width = "100%";
                    loadingText.textContent = "Opening the farm…";
                }
            },
            onAbort: function (what) {
                showProblem("The game stopped: " + what + ". Reload the page to start it again: the farm comes back " +
                            "as it was last saved.");
            },
            // The game ended with an error (a script it could not follow, say): show why, instead of
            // leaving the page blank.
            onExit: function (code) {
                if (code === 0)
                    return;
                var why = errors.filter(function (line) { return /^nightfold: /.test(line); }).pop();
                showProblem("The game stopped" + (why ? ": " + why.replace(/^nightfold: /, "") : " (exit " + code + ")") +
                            ". Reload the page to start it again.");
            },
            // Another tab or window has this farm open: two games on one farm would save over each
            // other, so this one does not start.
            onNightfoldFarmInUse: function () {
                showProblem("Your farm is open in another tab or window of this browser. Close it there, then reload " +
                            "this page.");
            },
        };
        var game = document.createElement("script");
        game.src = "nightfold.js";
        game.onerror = function () {
            showProblem("The game's files did not load. Check the connection and reload the page.");
        };
        document.body.appendChild(game);
    }

    // Browsers keep sound off until the player touches the page; the first touch turns it on.
    function resumeAudio() {
        var sdl = window.Module && window.Module.SDL2;
        var context = sdl && sdl.audioContext;
        if (context && context.state === "suspended")
            context.resume();
    }
    ["touchstart", "touchend", "mousedown", "keydown"].forEach(function (type) {
        document.addEventListener(type, resumeAudio, {capture: true, passive: true});
    });

    // A phone's browser tab keeps its bars: the first tap asks for the whole screen (where the
    // browser allows it) and, once there, for landscape (screen.orientation.lock works only in
    // full screen, on some browsers). The installed app is full screen and landscape already.
    // The same first tap keeps the phone's Back on the farm: the page holds one history entry of
    // its own, taken again after each Back, and hands every Back to the game, which closes the
    // panel on top (with none open, Back does nothing). A history entry needs a tap first, or
    // the browser's Back skips it.
    function installedApp() {
        return ["standalone", "fullscreen"].some(function (mode) {
            return window.matchMedia && window.matchMedia("(display-mode: " + mode + ")").matches;
        });
    }
    function phoneTab() {
        return !installedApp() && window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    }
    function keepBackOnTheFarm() {
        history.pushState({nightfold: "back"}, "");
    }
    window.addEventListener("popstate", function () {
        var game = window.Module && window.Module.nightfold;
        if (game && game.key)
            game.key("AC Back");
        keepBackOnTheFarm();
    });
    var firstTap = true;
    function onFirstTap() {
        if (!firstTap)
            return;
        firstTap = false;
        keepBackOnTheFarm();
        var root = document.documentElement;
        if (!phoneTab() || document.fullscreenElement || !root.requestFullscreen)
            return;
        root.requestFullscreen({navigationUI: "hide"}).then(function () {
            if (screen.orientation && screen.orientation.lock)
                return screen.orientation.lock("landscape");
        }).catch(function (e) {
            console.log("nightfold: the browser keeps its bars (" + e.message + ")");
        });
    }
    ["touchend", "mouseup", "keyup"].forEach(function (type) {
        document.addEventListener(type, onFirstTap, {capture: true, passive: true});
    });

    // No pinch zoom, no double-tap zoom, no scrolling: the farm is the whole page.
    ["gesturestart", "gesturechange", "dblclick"].forEach(function (type) {
        document.addEventListener(type, function (e) { e.preventDefault(); }, {passive: false});
    });
    document.addEventListener("touchmove", function (e) { e.preventDefault(); }, {passive: false});

    if ("serviceWorker" in navigator && (location.protocol === "https:" || location.hostname === "localhost" ||
                                         location.hostname === "127.0.0.1")) {
        navigator.serviceWorker.register("sw.js").catch(function (e) {
            console.warn("nightfold: no offline copy: " + e);
        });
    }

    if (!hasWebGL()) {
        showProblem("Nightfold draws with WebGL, which this browser lacks or has switched off. " +
                    "Turn on hardware acceleration in the browser's settings, or open the page in another browser.");
        return;
    }
    var url;
    try {
        url = scriptUrl();
    } catch (e) {
        showProblem(e.message);
        return;
    }
    if (!url) {
        start(null);
        return;
    }
    fetch(url).then(function (response) {
        if (!response.ok)
            throw new Error("the script " + url.pathname + " cannot be read (" + response.status + ")");
        if (/^text\/html/i.test(response.headers.get("Content-Type") || ""))
            throw new Error(url.pathname + " is a web page, not a script: ?script= names a text file of " +
                            "automation commands");
        return response.text();
    }).then(start, function (e) { showProblem(e.message); });
})();
