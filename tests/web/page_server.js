// One page served over HTTP on this machine, for what a page does only on a
// web host (a link to send rather than a file's notice). It serves the
// page the engine would load from the file (WebKit's with its recorder)
// and nothing else (an empty answer for the icon a browser asks a host for).
"use strict";
const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");

async function ServePage(browser, file) {
    const body = browser.engine === "webkit" ? browser.RecordedText(file) : fs.readFileSync(file);
    const name = "/" + encodeURIComponent(path.basename(file));
    const server = http.createServer((request, response) => {
        // A browser asks a host for its icon whatever the page says; the
        // page's own icon is not this server's to check.
        if (request.url === "/favicon.ico") {
            response.writeHead(204).end();
            return;
        }
        if (request.url.split("?")[0] !== name) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { "content-type": "text/html; charset=utf-8", "cache-control": "no-store" }).end(body);
    });
    await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    return { origin, url: origin + name, Close: () => new Promise(resolve => server.close(resolve)) };
}

module.exports = { ServePage };
