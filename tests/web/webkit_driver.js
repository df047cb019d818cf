// WebKitGTK for the web edition's scenarios, through WebKitWebDriver
// (classic WebDriver over HTTP on this machine only): a browser that hands
// out pages offering the part of puppeteer's Page that the scenarios use.
//
// Each page is a MiniBrowser of its own, driven by a WebKitWebDriver of its
// own on an X display of the browser's (Xvfb: MiniBrowser has no headless
// mode). The device pixel ratio of a GTK program is fixed when it starts
// (GDK_SCALE, whole numbers only), so a page takes the ratio its first
// setViewport asks for; a later change of ratio, or a ratio that is not a
// whole number, is told on the test's output and the page keeps the nearest
// whole one it can have.
//
// Classic WebDriver reports no console: goto loads a copy of a file page
// with a small recorder at the top of its <head>, which keeps the page's
// errors, warnings, unhandled rejections and requests beyond the disk in
// the page; every command brings them back into page.problems.
"use strict";
const { execFileSync, spawn } = require("node:child_process");
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const { fileURLToPath, pathToFileURL } = require("node:url");

const kMiniBrowser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const kDriver = "/usr/bin/WebKitWebDriver";
const kScreen = "4200x3400x24";
const kDefaultTimeout = 30000;
const kPollMs = 40;

// Kept in the page from its first script on; read (and emptied) by every
// command.
const kRecorder = `<script>(function () {
var problems = window.festlingProblems = [];
addEventListener("error", function (e) { problems.push(String(e.message || (e.target && e.target.src) || e)); }, true);
addEventListener("unhandledrejection", function (e) { problems.push("unhandled rejection: " + String(e.reason)); });
["error", "warn"].forEach(function (kind) {
    var original = console[kind];
    console[kind] = function () {
        problems.push(Array.prototype.map.call(arguments, String).join(" "));
        return original.apply(console, arguments);
    };
});
if (window.PerformanceObserver)
    new PerformanceObserver(function (list) {
        list.getEntries().forEach(function (entry) {
            if (!/^(file|data|blob):/.test(entry.name))
                problems.push("network: " + entry.name);
        });
    }).observe({ type: "resource", buffered: true });
})();</script>`;

// WebDriver's key values for puppeteer's key names.
const kKeys = {
    Escape: "\uE00C", Enter: "\uE007", Tab: "\uE004", Control: "\uE009", Shift: "\uE008", Alt: "\uE00A",
    Meta: "\uE03D", Backspace: "\uE003", Delete: "\uE017", Home: "\uE011", End: "\uE010", PageUp: "\uE00E",
    PageDown: "\uE00F", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
    Space: " ", F10: "\uE03A", Insert: "\uE016",
};
function KeyValue(name) {
    if (kKeys[name] !== undefined)
        return kKeys[name];
    const letter = /^Key([A-Z])$/.exec(name);
    if (letter)
        return letter[1].toLowerCase();
    const digit = /^Digit([0-9])$/.exec(name);
    if (digit)
        return digit[1];
    if ([...name].length === 1)
        return name;
    throw new Error(`webkit: no WebDriver key for "${name}"`);
}
const kButtons = { left: 0, middle: 1, right: 2 };

function FreePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.on("error", reject);
        server.listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// An X server of the browser's own; resolves to its display name.
function StartDisplay() {
    return new Promise((resolve, reject) => {
        const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", kScreen, "-nolisten", "tcp"],
                           { stdio: ["ignore", "ignore", "ignore", "pipe"] });
        let text = "";
        xvfb.on("error", reject);
        xvfb.on("exit", code => reject(new Error(`webkit: Xvfb ended (${code}) before it named its display`)));
        xvfb.stdio[3].on("data", chunk => {
            text += chunk;
            if (text.includes("\n"))
                resolve({ process: xvfb, name: `:${text.trim()}` });
        });
    });
}

const Pause = ms => new Promise(resolve => setTimeout(resolve, ms));

class Driver {
    constructor(display, scale) {
        this.display = display;
        this.scale = scale;
    }

    async Start() {
        this.port = await FreePort();
        this.process = spawn(kDriver, [`--port=${this.port}`], {
            env: { ...process.env, DISPLAY: this.display, GDK_SCALE: String(this.scale), GDK_DPI_SCALE: "1",
                   NO_AT_BRIDGE: "1", WEBKIT_DISABLE_COMPOSITING_MODE: "1" },
            stdio: "ignore",
        });
        const deadline = Date.now() + kDefaultTimeout;
        for (;;) {
            try {
                const status = await this.Send("GET", "/status");
                if (status && status.ready !== false)
                    break;
            } catch (error) {
                if (Date.now() > deadline)
                    throw new Error(`webkit: WebKitWebDriver did not answer on port ${this.port}: ${error.message}`);
            }
            await Pause(50);
        }
        const session = await this.Send("POST", "/session", { capabilities: { alwaysMatch: {
            "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] },
            timeouts: { script: 600000 },
        } } });
        this.session = session.sessionId;
    }

    // The keyboard's focus to this MiniBrowser's windows: on a display
    // without a window manager no window is ever made active, so a page
    // would never have the focus its keys and :focus need. (Some of its
    // windows take no focus: those are passed over.)
    Focus() {
        const env = { ...process.env, DISPLAY: this.display };
        const run = args => execFileSync(args[0], args.slice(1), { env, stdio: ["ignore", "pipe", "ignore"] }).toString();
        let children = [];
        try {
            children = run(["pgrep", "-P", String(this.process.pid)]).split("\n").filter(Boolean);
        } catch (error) {
            return;
        }
        for (const child of children) {
            let windows = [];
            try {
                windows = run(["xdotool", "search", "--onlyvisible", "--pid", child]).split("\n").filter(Boolean);
            } catch (error) {
                continue;
            }
            for (const window of windows) {
                try {
                    run(["xdotool", "windowfocus", "--sync", window]);
                } catch (error) {
                    // Not one that takes the focus.
                }
            }
        }
    }

    async Send(method, route, body) {
        const response = await fetch(`http://127.0.0.1:${this.port}${route}`, {
            method, headers: { "content-type": "application/json; charset=utf-8" },
            body: body === undefined ? undefined : JSON.stringify(body),
        });
        const answer = await response.json();
        if (!response.ok || (answer.value && answer.value.error))
            throw new Error(`webkit: ${method} ${route}: ${answer.value.error}: ${answer.value.message}`);
        return answer.value;
    }

    Command(method, route, body) {
        return this.Send(method, `/session/${this.session}${route}`, body);
    }

    async Stop() {
        if (this.session)
            await this.Send("DELETE", `/session/${this.session}`).catch(() => {});
        this.session = null;
        if (this.process)
            this.process.kill();
        this.process = null;
    }
}

class WebKitPage {
    constructor(browser) {
        this.browser = browser;
        this.problems = [];
        this.driver = null;
        this.queue = Promise.resolve();
        this.pointer = { x: 0, y: 0 };
        const page = this;
        this.mouse = {
            move: (x, y) => page.Actions(page.Mouse([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) }]),
                                         { x, y }),
            down: options => page.Actions(page.Mouse([{ type: "pointerDown", button: kButtons[(options || {}).button || "left"] }])),
            up: options => page.Actions(page.Mouse([{ type: "pointerUp", button: kButtons[(options || {}).button || "left"] }])),
            click: (x, y, options) => {
                const button = kButtons[(options || {}).button || "left"];
                return page.Actions(page.Mouse([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) },
                                                { type: "pointerDown", button }, { type: "pointerUp", button }]), { x, y });
            },
        };
        this.keyboard = {
            down: key => page.Actions([{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: KeyValue(key) }] }]),
            up: key => page.Actions([{ type: "key", id: "keyboard", actions: [{ type: "keyUp", value: KeyValue(key) }] }]),
            press: key => {
                const value = KeyValue(key);
                return page.Actions([{ type: "key", id: "keyboard",
                                       actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }]);
            },
            type: text => page.Actions([{ type: "key", id: "keyboard", actions: [...text].flatMap(c =>
                [{ type: "keyDown", value: c }, { type: "keyUp", value: c }]) }]),
        };
        // WebKitGTK's driver turns touch actions into mouse events with no
        // pointer events at all; a pen gives pointer events, of a pointer
        // that is no mouse (a tap, a long press) as a finger's are. So a
        // finger is sent as a pen, and the output says so.
        const touch = list => {
            if (!page.toldTouch)
                console.log("webkit: WebKitWebDriver has no touch with pointer events: a finger is sent as a pen");
            page.toldTouch = true;
            return [{ type: "pointer", id: "pen", parameters: { pointerType: "pen" }, actions: list }];
        };
        this.touchscreen = {
            tap: (x, y) => page.Actions(touch([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) },
                                               { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }])),
            touchStart: (x, y) => page.Actions(touch([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) },
                                                      { type: "pointerDown", button: 0 }])),
            touchMove: (x, y) => page.Actions(touch([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) }])),
            touchEnd: () => page.Actions(touch([{ type: "pointerUp", button: 0 }])),
        };
    }

    // Commands run one after another, in the order the scenario gave them.
    Queued(work) {
        const run = this.queue.then(work);
        this.queue = run.catch(() => {});
        return run;
    }

    async Ensure(scale) {
        if (this.driver !== null)
            return;
        this.driver = await this.browser.Driver(scale || 1);
    }

    Mouse(list) {
        return [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: list }];
    }

    Actions(actions) {
        return this.Queued(async () => {
            await this.Ensure();
            await this.driver.Command("POST", "/actions", { actions });
        });
    }

    async Run(fn, args) {
        await this.Ensure();
        const script = `const done = arguments[arguments.length - 1];
const take = () => (window.festlingProblems ? window.festlingProblems.splice(0) : []);
const list = ${JSON.stringify(args)};
for (const i of ${JSON.stringify(args.flatMap((a, i) => (a === undefined ? [i] : [])))})
    list[i] = undefined;
Promise.resolve().then(() => (${fn}).apply(null, list))
    .then(value => done({ value: value === undefined ? null : JSON.parse(JSON.stringify(value)), problems: take() }),
          error => done({ failure: String(error && error.message || error), problems: take() }));`;
        const answer = await this.driver.Command("POST", "/execute/async", { script, args: [] });
        this.problems.push(...answer.problems);
        if (answer.failure !== undefined)
            throw new Error(`webkit: evaluation failed: ${answer.failure}`);
        return answer.value;
    }

    evaluate(fn, ...args) {
        return this.Queued(() => this.Run(fn, args));
    }

    // Polls the condition in the page until it holds or time runs out; each
    // look is one command in the queue, so that commands given meanwhile
    // (the click a navigation waits for) run between them.
    async waitForFunction(fn, options, ...args) {
        return this.Poll(fn, args, (options && options.timeout) || kDefaultTimeout, false);
    }

    async Poll(fn, args, timeout, throughNavigation) {
        const deadline = Date.now() + timeout;
        for (;;) {
            let value = false;
            try {
                value = await this.Queued(() => this.Run(fn, args));
            } catch (error) {
                // A document that goes away under the script answers with an error.
                if (!throughNavigation)
                    throw error;
            }
            if (value)
                return value;
            if (Date.now() > deadline)
                throw new Error(`webkit: waiting failed: ${timeout} ms exceeded for ${fn} with ${JSON.stringify(args)}`);
            await Pause(kPollMs);
        }
    }

    // The page after the next navigation: the document the scenario had is
    // marked, and the wait ends when a new one has loaded.
    waitForNavigation(options) {
        const timeout = (options && options.timeout) || kDefaultTimeout;
        const mark = this.Queued(() => this.Run(() => { window.festlingOldDocument = true; }, []));
        return mark.then(() => this.Poll(
            () => !window.festlingOldDocument && document.readyState === "complete", [], timeout, true));
    }

    async click(selector, options) {
        const box = await this.evaluate(s => {
            const element = document.querySelector(s);
            return element ? element.getBoundingClientRect().toJSON() : null;
        }, selector);
        if (box === null)
            throw new Error(`webkit: no element for ${selector}`);
        await this.mouse.click(box.x + box.width / 2, box.y + box.height / 2, options);
    }

    // File pages load as a copy with the recorder at the top of <head>; the
    // copy keeps the file's name, so a download or a title reads the same.
    goto(url) {
        return this.Queued(async () => {
            await this.Ensure();
            const target = url.startsWith("file:") ? this.browser.RecordedCopy(url) : url;
            await this.driver.Command("POST", "/url", { url: target });
            this.driver.Focus();
        });
    }

    setViewport(viewport) {
        return this.Queued(async () => {
            const wanted = viewport.deviceScaleFactor || 1;
            const whole = Math.max(1, Math.round(wanted));
            if (whole !== wanted)
                console.log(`webkit: no ${wanted} device pixels per CSS pixel (GTK takes whole numbers): ${whole} instead`);
            if (this.driver === null) {
                await this.Ensure(whole);
            } else if (this.driver.scale !== whole) {
                console.log(`webkit: the device pixel ratio is fixed once the page runs: it stays ${this.driver.scale}, ` +
                            `not ${whole}`);
            }
            if (viewport.hasTouch || viewport.isMobile)
                console.log("webkit: no touch screen or mobile emulation here: the page sees a desktop with a mouse");
            // The window's frame (MiniBrowser's bar) is what the first size
            // shows beyond the page's.
            // A window on a display without a window manager takes its new
            // size a little after the call returns: the page's size is read
            // once it has stood still, against the window's size at that time.
            const settled = async () => {
                let last = null;
                for (const deadline = Date.now() + 5000; Date.now() < deadline; await Pause(100)) {
                    const now = await this.Run(() => [innerWidth, innerHeight], []);
                    if (last !== null && now[0] === last[0] && now[1] === last[1])
                        return now;
                    last = now;
                }
                return last;
            };
            let rect = { width: viewport.width, height: viewport.height };
            let inner = null;
            for (let attempt = 0; attempt < 5; ++attempt) {
                await this.driver.Command("POST", "/window/rect", rect);
                inner = await settled();
                if (inner[0] === viewport.width && inner[1] === viewport.height)
                    return;
                const shown = await this.driver.Command("GET", "/window/rect");
                rect = { width: shown.width + viewport.width - inner[0], height: shown.height + viewport.height - inner[1] };
            }
            // MiniBrowser's bar keeps its window from being narrower than
            // some 450 CSS pixels.
            if (inner[0] > viewport.width && inner[1] === viewport.height) {
                console.log(`webkit: MiniBrowser's window is no narrower than ${inner[0]} CSS pixels: ` +
                            `the page is ${inner[0]} x ${inner[1]}, not ${viewport.width} x ${viewport.height}`);
                return;
            }
            throw new Error(`webkit: the page cannot be made ${viewport.width} x ${viewport.height} (it is ${inner})`);
        });
    }

    url() {
        return this.Queued(() => this.Run(() => location.href, []));
    }

    close() {
        return this.Queued(async () => {
            if (this.driver === null)
                return;
            await this.Run(() => null, []).catch(() => {});
            await this.browser.Release(this.driver);
            this.driver = null;
            this.browser.pages.delete(this);
        });
    }
}

class WebKitBrowser {
    constructor() {
        this.engine = "webkit";
        this.pages = new Set();
        this.display = null;
        this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), "festling-webkit-"));
        this.copies = new Map();
        this.idle = [];
    }

    // A browser at scale: one a closed page left, or a new one. Starting
    // MiniBrowser costs seconds; a page closed leaves a blank one behind.
    async Driver(scale) {
        const idle = this.idle.find(driver => driver.scale === scale);
        if (idle) {
            this.idle.splice(this.idle.indexOf(idle), 1);
            return idle;
        }
        const driver = new Driver(await this.Display(), scale);
        await driver.Start();
        return driver;
    }

    async Release(driver) {
        try {
            await driver.Command("DELETE", "/actions");
            await driver.Command("POST", "/url", { url: "about:blank" });
            this.idle.push(driver);
        } catch (error) {
            await driver.Stop();
        }
    }

    async Display() {
        if (this.display === null)
            this.display = StartDisplay();
        return (await this.display).name;
    }

    RecordedCopy(url) {
        const address = new URL(url);
        const file = fileURLToPath(url.split(/[?#]/)[0]);
        // A page's own link to itself is already a copy.
        if (file.startsWith(this.scratch + path.sep))
            return url;
        if (!this.copies.has(file)) {
            const folder = fs.mkdtempSync(path.join(this.scratch, "page-"));
            const copy = path.join(folder, path.basename(file));
            fs.writeFileSync(copy, this.RecordedText(file));
            this.copies.set(file, pathToFileURL(copy).href);
        }
        return this.copies.get(file) + address.search + address.hash;
    }

    // The page's text with the recorder at the top of its <head>.
    RecordedText(file) {
        const text = fs.readFileSync(file, "utf8");
        const head = /<head[^>]*>/i.exec(text);
        const at = head ? head.index + head[0].length : 0;
        return text.slice(0, at) + kRecorder + text.slice(at);
    }

    async newPage() {
        const page = new WebKitPage(this);
        this.pages.add(page);
        return page;
    }

    async close() {
        for (const page of [...this.pages])
            await page.close().catch(() => {});
        for (const driver of this.idle.splice(0))
            await driver.Stop();
        if (this.display !== null)
            (await this.display).process.kill();
        fs.rmSync(this.scratch, { recursive: true, force: true });
    }
}

module.exports = { WebKitBrowser };
