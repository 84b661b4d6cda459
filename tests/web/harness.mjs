// What the page's tests and its load benchmark share: the pinned puppeteer-core, a static
// server of the finished site that logs every request, Debian's chromium under a chosen
// locale, the native command line as the judge of every line, and a probe in the page that
// drives its commands and waits for their end.
import {spawn, spawnSync} from 'node:child_process';
import {createReadStream, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import path from 'node:path';
import {after, before} from 'node:test';
import {pathToFileURL} from 'node:url';

// Set by tests/web/browser_env.sh and the scripts that source it.
export const siteDir = process.env.WEB_SITE_DIR;
export const nativeSchedule = process.env.WEB_NATIVE_SCHEDULE;
const nodeModules = process.env.WEB_NODE_MODULES;
const chromium = process.env.WEB_CHROMIUM ?? '/usr/bin/chromium';

// The most characters the output area fills itself with, as the window's.
export const kAreaCapacity = 393216;

// The area's text when the page has loaded.
export const kInitialArea = 'Memo1\n';

// Every wait of a test ends within this, whatever the page does.
export const kWaitLimitMs = Number(process.env.WEB_WAIT_LIMIT_MS ?? 60000);

const require = createRequire(path.join(nodeModules ?? '.', 'index.js'));
const {default: puppeteer} = await import(pathToFileURL(require.resolve('puppeteer-core')));

// --- The site ----------------------------------------------------------------------------

const kMediaTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.map': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on a free port of the loopback address. `log` gets every request: its path,
// the status and media type answered, and the moment (performance.now of this process).
export async function startSiteServer(root = siteDir) {
  const log = [];
  const rootDir = path.resolve(root);
  const server = createServer((request, response) => {
    const entry = {path: request.url, method: request.method, at: performance.now()};
    log.push(entry);
    const answer = (status, type) => {
      entry.status = status;
      entry.type = type;
      response.writeHead(status, {'Content-Type': type, 'Cache-Control': 'no-store'});
    };
    let file;
    try {
      const urlPath = decodeURIComponent(new URL(request.url, 'http://site').pathname);
      file = path.join(rootDir, urlPath.endsWith('/') ? `${urlPath}index.html` : urlPath);
    } catch {
      answer(400, 'text/plain');
      response.end();
      return;
    }
    const inside = file.startsWith(rootDir + path.sep);
    const isFile = inside && statSync(file, {throwIfNoEntry: false})?.isFile();
    if (request.method !== 'GET' || !isFile) {
      answer(request.method === 'GET' ? 404 : 405, 'text/plain');
      response.end();
      return;
    }
    answer(200, kMediaTypes[path.extname(file)] ?? 'application/octet-stream');
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {url, log, close: () => new Promise((resolve) => server.close(resolve))};
}

// --- The browser -------------------------------------------------------------------------

// Chromium with `locale` as its language (navigator.language) and, page by page, as the
// default locale of Intl (openPage), which headless chromium takes from no flag.
export async function launchBrowser(locale = 'en-US') {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', `--lang=${locale}`, `--accept-lang=${locale}`],
  });
  browser.locale = locale;
  return browser;
}

// A test file's site server and browser, started before its tests and ended after them:
// `fixture.site`, `fixture.browser`.
export function siteAndBrowser(locale = 'en-US') {
  const fixture = {};
  before(async () => {
    fixture.site = await startSiteServer();
    fixture.browser = await launchBrowser(locale);
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.site?.close();
  });
  return fixture;
}

// A new page (in a context of its own when `fresh`: no cache, no storage) at the site, loaded,
// the probe installed and the page idle. `problems` collects what the page reports as going
// wrong: uncaught errors and console errors. `beforeScripts` runs in the page before its own.
export async function openPage(browser, site, {fresh = false, viewport, beforeScripts} = {}) {
  const context = fresh ? await browser.createBrowserContext() : browser.defaultBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message}`));
  // A request that failed shows in the site's log, which the tests read on their own.
  page.on('console', (message) => {
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource')) {
      page.problems.push(`console: ${message.text()}`);
    }
  });
  page.cdp = await page.createCDPSession();
  await page.cdp.send('Emulation.setLocaleOverride', {locale: browser.locale});
  if (viewport) await page.setViewport(viewport);
  if (beforeScripts) await page.evaluateOnNewDocument(beforeScripts);
  page.setDefaultTimeout(kWaitLimitMs);
  await page.goto(site.url, {waitUntil: 'load', timeout: kWaitLimitMs});
  await page.evaluate(installProbe, kWaitLimitMs);
  await page.evaluate(() => webtest.untilIdle());
  page.closeAll = async () => {
    await page.close();
    if (fresh) await context.close();
  };
  return page;
}

// Runs in the page: `webtest`, the commands a user gives and the waits for their ends. A
// command has ended when its error box opened, or when the output area is no longer busy and
// has changed. Each wait gives up after kWaitLimitMs.
function installProbe(limitMs) {
  const memo = document.getElementById('Memo1');
  const dialog = document.getElementById('ErrorBox');
  const busy = () => memo.getAttribute('aria-busy') === 'true';
  const dialogOpen = () => dialog.open;
  const until = (done, what) => new Promise((resolve, reject) => {
    const start = performance.now();
    const observer = new MutationObserver(() => check());
    let timer;
    const check = () => {
      if (done()) {
        observer.disconnect();
        clearTimeout(timer);
        resolve();
      } else if (performance.now() - start > limitMs) {
        observer.disconnect();
        reject(new Error(`gave up waiting for ${what}`));
      } else {
        return false;
      }
      return true;
    };
    if (check()) return;
    observer.observe(document.documentElement, {attributes: true, subtree: true});
    // A field's value changes without a mutation; a poll sees it.
    const poll = () => {
      if (!check()) timer = setTimeout(poll, 5);
    };
    timer = setTimeout(poll, 5);
  });
  const setFields = (texts) => {
    ['Edit1', 'Edit2', 'Edit3'].forEach((id, i) => {
      const field = document.getElementById(id);
      field.value = texts[i];
      field.dispatchEvent(new Event('input', {bubbles: true}));
    });
  };
  // The error box's text, its OK clicked and the box closed; null when no box is open.
  const takeError = async () => {
    if (!dialogOpen()) return null;
    const message = document.getElementById('ErrorBoxText').textContent;
    document.getElementById('ErrorBoxOK').click();
    await until(() => !dialogOpen() && !busy(), 'the error box to close');
    return message;
  };
  globalThis.webtest = {
    busy,
    until,
    setFields,
    untilIdle: () => until(() => !busy(), 'the page to be idle'),
    // After a command was given with the area holding `before`.
    // The page may stay busy while its error box is open, as later commands wait for it.
    untilEnded: (before) =>
        until(() => dialogOpen() || (!busy() && memo.textContent !== before), 'the command to end'),
    async clear() {
      document.getElementById('BitBtn2').click();
      await until(() => !busy() && memo.textContent === '', 'the area to be empty');
    },
    // Calculates `texts` (amount, percent, periods) by a click on OK: the area after it and
    // the error box's message (null when none opened).
    async calculate(texts) {
      setFields(texts);
      const before = memo.textContent;
      document.getElementById('BitBtn1').click();
      await this.untilEnded(before);
      return {area: memo.textContent, message: await takeError()};
    },
    // Each case from an empty area.
    async calculateEach(cases) {
      const results = [];
      for (const texts of cases) {
        await this.clear();
        results.push(await this.calculate(texts));
      }
      return results;
    },
    area: () => memo.textContent,
    takeError,
  };
}

// Runs in the page: records when the area was busy, the longest gap between two animation
// frames (the longest frame) and every Shift key's delay from the event's time stamp
// to its handler and to the next frame, until recorder.stop() gives them back.
export function installRunRecorder() {
  const memo = document.getElementById('Memo1');
  const record = {keys: [], longestFrameGap: 0, busyFrom: null, busyTo: null};
  let running = true;
  document.addEventListener(
      'keydown',
      (event) => {
        if (event.key !== 'Shift') return;
        const handled = performance.now();
        const duringRun = memo.getAttribute('aria-busy') === 'true';
        requestAnimationFrame(
            () => record.keys.push({
              handled: handled - event.timeStamp,
              painted: performance.now() - event.timeStamp,
              duringRun,
            }),
        );
      },
      true,
  );
  let lastFrame = performance.now();
  const frame = (now) => {
    record.longestFrameGap = Math.max(record.longestFrameGap, now - lastFrame);
    lastFrame = now;
    if (running) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  new MutationObserver(() => {
    const now = performance.now();
    if (memo.getAttribute('aria-busy') === 'true')
      record.busyFrom ??= now;
    else if (record.busyFrom !== null)
      record.busyTo ??= now;
  }).observe(memo, {attributes: true, attributeFilter: ['aria-busy']});
  globalThis.recorder = {
    stop() {
      running = false;
      return record;
    },
  };
}

// --- The judge ---------------------------------------------------------------------------

// The native command line's run of `texts` with the decimal mark `mark`: its standard output
// and the message it gave (without the program's name), or null when it succeeded.
export function nativeRun(texts, mark) {
  const run = spawnSync(nativeSchedule, [`--decimal-mark=${mark}`, '--', ...texts], {
    encoding: 'utf8',
    env: {...process.env, LC_ALL: 'C.UTF-8'},
    maxBuffer: 1 << 30,
    timeout: kWaitLimitMs,
  });
  if (run.error) throw run.error;
  const failed = run.stderr.match(/^deposit-schedule: (.*)\n$/s);
  if (run.status !== (failed ? 1 : 0)) {
    throw new Error(`the judge ran ${JSON.stringify(texts)}: exit ${run.status}, ${run.stderr}`);
  }
  return {output: run.stdout, message: failed ? failed[1] : null};
}

// The lines of a command line output, each without its line break.
export function linesOf(output) { return output === '' ? [] : output.slice(0, -1).split('\n'); }

// The area's text after `lines` were appended to `text` by the area's rule: each line goes in
// whole when it and its line break fit into the room left, else it is dropped; a line goes
// on a line of its own.
export function appendToArea(text, lines, capacity = kAreaCapacity) {
  let room = Math.max(capacity - text.length, 0);
  const pieces = [text];
  let endsWithBreak = text === '' || text.endsWith('\n');
  for (const line of lines) {
    if (!(line.length < room)) continue;
    pieces.push(endsWithBreak ? `${line}\n` : `\n${line}`);
    endsWithBreak ||= line === '';
    room -= line.length + 1;
  }
  return pieces.join('');
}

// The error box's message with the isolates around the typed text taken out.
export function withoutIsolates(message) { return message.replace(/[\u2068\u2069]/g, ''); }

// Whether the command line quotes `text` in its messages as plain quotes do: no quote mark,
// no control or format character (direction marks included).
export function quotedPlainly(text) { return !/['\p{Cc}\p{Cf}]/u.test(text); }

// Starts the native command line on `texts` and gives its first `bytes` bytes of output,
// without waiting for the rest.
export function nativeOutputStart(texts, mark, bytes) {
  return new Promise((resolve, reject) => {
    const child = spawn(nativeSchedule, [`--decimal-mark=${mark}`, '--', ...texts], {
      env: {...process.env, LC_ALL: 'C.UTF-8'},
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const chunks = [];
    let length = 0;
    child.stdout.on('data', (chunk) => {
      chunks.push(chunk);
      length += chunk.length;
      if (length >= bytes) child.kill();
    });
    child.on('error', reject);
    child.on('close', () => resolve(Buffer.concat(chunks).subarray(0, bytes).toString('utf8')));
  });
}

// A small generator with a fixed seed (mulberry32), so that the random cases are the same on
// every run.
export function seededRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  next.below = (n) => Math.floor(next() * n);
  next.pick = (list) => list[next.below(list.length)];
  return next;
}

// Where screenshots go: build/web/ of the tree, and a path of the caller's choice.
export const screenshotPaths = [
  path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../build/web/page.png'),
  ...(process.env.WEB_SCREENSHOT ? [path.resolve(process.env.WEB_SCREENSHOT)] : []),
];
