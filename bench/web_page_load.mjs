// The page's load to its first schedule drawn, and its long run; see web_page_load.sh.
import {installRunRecorder, kInitialArea, launchBrowser, openPage, startSiteServer} from '../tests/web/harness.mjs';

const loadsOption = process.argv.find((argument) => argument.startsWith('--loads='));
const loads = loadsOption ? Number(loadsOption.slice('--loads='.length)) : 9;
const kLongRuns = 3;

// Runs in the page before its own scripts: once the page has loaded, a click on OK; then the
// first frame in which the area holds the whole schedule. The moment of that frame, counted
// from the navigation's start, goes to `firstScheduleDrawn`.
function clickOkAfterLoad(initialArea) {
  addEventListener('load', () => {
    document.getElementById('BitBtn1').click();
    const memo = document.getElementById('Memo1');
    const frame = (now) => {
      const value = memo.textContent;
      if (value !== initialArea && value.endsWith('\n\n')) {
        globalThis.firstScheduleDrawn = now;
      } else {
        requestAnimationFrame(frame);
      }
    };
    requestAnimationFrame(frame);
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => `${value.toFixed(1)} ms`;

const site = await startSiteServer();
const browser = await launchBrowser('en-US');
try {
  const drawn = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(clickOkAfterLoad, kInitialArea);
    await page.goto(site.url, {waitUntil: 'load'});
    await page.waitForFunction(() => globalThis.firstScheduleDrawn !== undefined, {
      timeout: 60000,
    });
    drawn.push(await page.evaluate(() => firstScheduleDrawn));
    await context.close();
  }
  console.log(
      `web page, navigation start to first schedule drawn: median ${ms(median(drawn))} of ` +
          `${loads} loads (${ms(Math.min(...drawn))} to ${ms(Math.max(...drawn))})`,
  );

  // The runs that fill the area with its shortest lines: "100" (percent 0) and "0" (-100).
  for (const texts of [['100', '0', '2147483647'], ['100', '-100', '2147483647']]) {
    const runs = [];
    for (let i = 0; i < kLongRuns; ++i) {
      const page = await openPage(browser, site);
      await page.evaluate((texts) => webtest.setFields(texts), texts);
      await page.evaluate(installRunRecorder);
      await page.evaluate(() => document.getElementById('BitBtn1').click());
      await page.evaluate((before) => webtest.untilEnded(before), kInitialArea);
      runs.push(await page.evaluate(
          () => new Promise(requestAnimationFrame).then(() => recorder.stop())));
      await page.closeAll();
    }
    const runTime = median(runs.map((run) => run.busyTo - run.busyFrom));
    const frame = median(runs.map((run) => run.longestFrameGap));
    console.log(
        `web page, long run ${texts.map((text) => `"${text}"`).join(' ')}: ` +
        `median ${ms(runTime)}, longest frame median ${ms(frame)} of ${kLongRuns} runs`);
  }
} finally {
  await browser.close();
  await site.close();
}
