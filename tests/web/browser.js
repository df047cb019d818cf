// The browser engine a scenario of the web edition runs in, chosen by
// FESTLING_BROWSER: "chromium" (Debian's Chromium through puppeteer-core
// over the DevTools protocol, the default), "firefox" (Firefox ESR through
// puppeteer-core over WebDriver BiDi) or "webkit" (WebKitGTK through
// WebKitWebDriver, webkit_driver.js). Each runs headless with a profile of
// its own, and its pages note every console error or warning, uncaught
// error and request beyond the file itself in page.problems.
//
// Scenarios use only this part of puppeteer's Page, which all three offer:
// goto, evaluate, waitForFunction, waitForNavigation, setViewport, click
// (a selector), mouse, keyboard, touchscreen, close and problems.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const engine = process.env.FESTLING_BROWSER || "chromium";
const kEngines = ["chromium", "firefox", "webkit"];
if (!kEngines.includes(engine))
    throw new Error(`FESTLING_BROWSER is "${engine}": one of ${kEngines.join(", ")}`);

// Firefox over BiDi does not yet show a page the touch screen that
// setViewport's hasTouch asks for: a browser for touch cases is started as
// one on a touch screen (a coarse pointer with touch points), for all its
// pages. Chromium takes hasTouch per page.
const kFirefoxTouchScreen = {
    "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1, "dom.w3c_touch_events.enabled": 1,
    "dom.maxtouchpoints.testing.value": 5,
};

async function Launch(profile, { touch = false, scripts = true } = {}) {
    if (engine === "webkit") {
        const { WebKitBrowser } = require("./webkit_driver");
        return new WebKitBrowser();
    }
    const puppeteer = require("puppeteer-core");
    if (engine === "firefox") {
        return puppeteer.launch({
            browser: "firefox", protocol: "webDriverBiDi", executablePath: "/usr/bin/firefox-esr",
            headless: true, userDataDir: profile,
            // BiDi hands large results (a whole canvas's pixels) over slowly;
            // each test's own time limit is the one that counts.
            protocolTimeout: 900000,
            // Audio through Firefox's own stand-in device: CI has no sound
            // card, and without one an AudioContext never starts.
            extraPrefsFirefox: {
                "app.update.enabled": false, "browser.shell.checkDefaultBrowser": false,
                "datareporting.policy.dataSubmissionEnabled": false, "network.captive-portal-service.enabled": false,
                "network.connectivity-service.enabled": false, "browser.safebrowsing.malware.enabled": false,
                "browser.safebrowsing.phishing.enabled": false, "extensions.update.enabled": false,
                "media.autoplay.default": 0, "media.cubeb.force_mock_context": true, "browser.download.folderList": 2, "browser.download.useDownloadDir": true,
                "browser.download.always_ask_before_handling_new_types": false,
                ...(touch ? kFirefoxTouchScreen : {}),
                // Firefox turns scripts off only for the whole browser.
                ...(scripts ? {} : { "javascript.enabled": false }),
            },
        });
    }
    return puppeteer.launch({
        executablePath: "/usr/bin/chromium",
        headless: true,
        userDataDir: profile,
        args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync"],
    });
}

// options.touch: a browser for pages on a touch screen (see Launch);
// options.scripts false: Firefox with scripts off (Chromium turns them off
// per page).
async function WithBrowser(body, options) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `festling-${engine}-`));
    const browser = await Launch(profile, options);
    browser.engine = engine;
    try {
        return await body(browser);
    } finally {
        await browser.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
}

// A new page whose problems (console errors and warnings, page errors,
// requests that leave the disk) gather in page.problems.
async function WatchedPage(browser) {
    const page = await browser.newPage();
    if (engine === "webkit")
        return page;
    page.problems = [];
    page.on("console", m => {
        if (m.type() !== "error" && m.type() !== "warn" && m.type() !== "warning")
            return;
        // Chromium's hint about the scenarios' own pixel reads is no fault of the page.
        if (/^Canvas2D: Multiple readback operations using getImageData/.test(m.text()))
            return;
        page.problems.push(m.text());
    });
    page.on("pageerror", e => page.problems.push(String(e)));
    page.on("request", r => {
        if (!/^(file|data|blob):/.test(r.url()))
            page.problems.push(`network: ${r.url()}`);
    });
    return page;
}

module.exports = { WithBrowser, WatchedPage, engine };
