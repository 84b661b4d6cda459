// The long run "100" "0" "2147483647": the area fills to its capacity, whole lines dropped past
// it, and the page answers keys within 100 ms while the run lasts.
import assert from 'node:assert/strict';
import {before, describe, test} from 'node:test';
import {setTimeout as tick} from 'node:timers/promises';

import {appendToArea, installRunRecorder, kInitialArea, linesOf, nativeOutputStart, nativeRun, openPage, siteAndBrowser} from './harness.mjs';

const kLongRun = ['100', '0', '2147483647'];

// The judge takes a minute for the whole long run; past the area's room its lines are all
// "100", which no longer go in. So the expected text comes from a run of the same texts that
// fills the area, whose start is checked against the long run's own start.
const kFillingRun = ['100', '0', '120000'];

// How often the test presses a key during the run, on its own clock, and the longest the page
// may take to answer one.
const kKeyIntervalMs = 10;
const kAnswerLimitMs = 100;
const kShift = {
  key: 'Shift',
  code: 'ShiftLeft',
  windowsVirtualKeyCode: 16,
  modifiers: 8
};

const fixture = siteAndBrowser();
let lines;
before(async () => {
  const filling = nativeRun(kFillingRun, '.');
  assert.equal(filling.message, null);
  const longStart = await nativeOutputStart(kLongRun, '.', 400000);
  assert.equal(filling.output.slice(0, longStart.length), longStart);
  lines = linesOf(filling.output);
});

describe('the long run "100" "0" "2147483647"', () => {
  test(
      'fills the area to its capacity while the page answers every key within 100 ms',
      async (t) => {
        const page = await openPage(fixture.browser, fixture.site);
        await page.evaluate((texts) => webtest.setFields(texts), kLongRun);
        await page.evaluate(installRunRecorder);
        await page.focus('#Edit1');
        await page.keyboard.press('Enter');
        // Shift moves nothing and types nothing. It is pressed all through the run on the test's
        // clock, without waiting for the page, so that a page that does not answer has keys
        // waiting for it.
        let ended = false;
        const end =
            page.evaluate(() => webtest.untilEnded('Memo1\n')).finally(() => (ended = true));
        const keys = [];
        while (!ended) {
          for (const type of ['rawKeyDown', 'keyUp']) {
            keys.push(page.cdp.send('Input.dispatchKeyEvent', {type, ...kShift}));
          }
          await tick(kKeyIntervalMs);
        }
        await Promise.all([end, ...keys]);
        // One frame more, so that the last key's frame is in.
        const record = await page.evaluate(
            () => new Promise(requestAnimationFrame).then(() => recorder.stop()),
        );
        const area = await page.evaluate(() => webtest.area());
        const expected = appendToArea(kInitialArea, lines);
        assert.equal(area.length, expected.length);
        assert.ok(area === expected, 'the area is not the native lines cut by its capacity');
        assert.deepEqual(page.problems, []);
        await page.closeAll();

        const longest = (key) => Math.max(...record.keys.map((k) => k[key])).toFixed(1);
        const runMs = (record.busyTo - record.busyFrom).toFixed(0);
        const duringRun = record.keys.filter((k) => k.duringRun).length;
        const frameGap = record.longestFrameGap.toFixed(1);
        t.diagnostic(`run ${runMs} ms; ${record.keys.length} keys, ${duringRun} during the run`);
        t.diagnostic(
            `longest key to handler ${longest('handled')} ms, to frame ${longest('painted')} ms`);
        t.diagnostic(`longest frame ${frameGap} ms`);
        assert.ok(record.busyFrom !== null && record.busyTo !== null, 'the area was never busy');
        assert.ok(
            Number(longest('painted')) < kAnswerLimitMs, `a key waited ${longest('painted')} ms`);
        assert.ok(record.keys.some((k) => k.duringRun), 'no key was answered during the run');
      });

  // The page shows the lines that came since the last frame; a quick machine mostly shows a
  // whole run at once. Shown as each batch comes from the worker, the lines after a last line
  // without its break go in as many pieces, each after the last.
  const eachBatchShown = () => {
    globalThis.requestAnimationFrame = (show) => queueMicrotask(() => show(performance.now()));
  };
  // The room follows the text as it stands when the run starts: emptied, or typed by the user
  // with no line break at its end.
  for (const {name, typed, beforeScripts} of
           [{name: 'an emptied area', typed: ''},
            {name: 'the user\u2019s own text', typed: 'abc def'},
            {name: 'the user\u2019s own text shown batch by batch', typed: 'abc def',
             beforeScripts: eachBatchShown},
  ]) {
    test(`fills ${name} to its capacity`, async () => {
      const page = await openPage(fixture.browser, fixture.site, {beforeScripts});
      await page.evaluate(() => webtest.clear());
      if (typed) await page.type('#Memo1', typed);
      await page.evaluate((texts) => webtest.setFields(texts), kLongRun);
      const area = await page.evaluate(async (typed) => {
        document.getElementById('BitBtn1').click();
        await webtest.untilEnded(typed);
        return webtest.area();
      }, typed);
      const expected = appendToArea(typed, lines);
      assert.equal(area.length, expected.length);
      assert.ok(area === expected, 'the area is not the native lines cut by its capacity');
      await page.closeAll();
    });
  }
});

describe('a command given while the long run lasts', () => {
  // Keys given at once, each waiting for the one before: the area after them.
  const kSequences = [
    {keys: ['Enter', 'Escape'], area: () => ''},
    {keys: ['Enter', 'Escape', 'Enter'], area: () => appendToArea('', lines)},
    {keys: ['Enter', 'Enter'], area: () => appendToArea(appendToArea(kInitialArea, lines), lines)},
  ];
  for (const {keys, area} of kSequences) {
    test(`waits for the one before: ${keys.join(', ')}`, async () => {
      const page = await openPage(fixture.browser, fixture.site);
      await page.evaluate((texts) => webtest.setFields(texts), kLongRun);
      await page.focus('#Edit1');
      for (const key of keys) await page.keyboard.press(key);
      const expected = area();
      await page.evaluate(
          (expected) => webtest.until(
              () => !webtest.busy() && webtest.area() === expected, 'the commands to end'),
          expected,
      );
      await page.closeAll();
    });
  }
});
