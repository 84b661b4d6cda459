// What the page shows to assistive technology, what it asks of the network and keeps in the
// browser, how it fits a phone's screen, and its screenshot.
import assert from 'node:assert/strict';
import {mkdirSync} from 'node:fs';
import path from 'node:path';
import {describe, test} from 'node:test';

import {openPage, screenshotPaths, siteAndBrowser} from './harness.mjs';

const fixture = siteAndBrowser();

// The nodes of the page's accessibility tree that are not ignored, as "role name".
async function accessibleNodes(page) {
  const {nodes} = await page.cdp.send('Accessibility.getFullAXTree');
  return nodes.filter((node) => !node.ignored)
      .map((node) => `${node.role?.value} ${node.name?.value ?? ''}`.trim());
}

describe('the accessibility tree', () => {
  test('names the controls as the window does, and the error box an alert "deposit"', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    const controls = await accessibleNodes(page);
    for (const expected
             of ['heading расчеты денежных вкладов',
                 'textbox сумма',
                 'textbox проценты',
                 'textbox время',
                 'textbox результаты',
                 'button OK',
                 'button Очистить',
    ]) {
      assert.equal(controls.filter((node) => node === expected).length, 1, expected);
    }
    await page.evaluate(() => {
      webtest.setFields(['abc', '5', '3']);
      document.getElementById('BitBtn1').click();
      return webtest.until(() => document.getElementById('ErrorBox').open, 'the error box');
    });
    const withBox = await accessibleNodes(page);
    assert.ok(withBox.includes('alertdialog deposit'), withBox.join('\n'));
    assert.ok(withBox.includes('button OK'));
    await page.closeAll();
  });
});

describe('privacy', () => {
  test('once loaded the page requests nothing and keeps nothing', async () => {
    const page = await openPage(fixture.browser, fixture.site, {fresh: true});
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    // Loaded: the first schedule shown, so that the worker and the core are in.
    await page.evaluate(() => webtest.calculate(['100', '5', '3']));
    const loadedLog = fixture.site.log.length;
    const loadedRequests = requested.length;
    await page.evaluate(async () => {
      for (const texts of [
               ['100', '5', '3'], ['abc', '5', '3'], ['0', '5', '2'], ['100', '0', '2147483647']]) {
        await webtest.calculate(texts);
      }
      window.dispatchEvent(new Event('languagechange'));
      await webtest.clear();
      await webtest.calculate(['1', '100', '1024']);
    });
    const stored = await page.evaluate(
        async () => ({
          localStorage: localStorage.length,
          sessionStorage: sessionStorage.length,
          indexedDB: (await indexedDB.databases()).length,
          cookie: document.cookie,
          caches: (await caches.keys()).length,
          serviceWorkers: (await navigator.serviceWorker.getRegistrations()).length,
        }));
    assert.deepEqual(stored, {
      localStorage: 0,
      sessionStorage: 0,
      indexedDB: 0,
      cookie: '',
      caches: 0,
      serviceWorkers: 0,
    });
    assert.deepEqual(await page.cookies(), []);
    assert.deepEqual(fixture.site.log.slice(loadedLog), []);
    assert.deepEqual(requested.slice(loadedRequests), []);
    // Everything it loaded came from the site.
    assert.deepEqual(
        requested.filter((url) => !url.startsWith(fixture.site.url) && !/^(blob|data):/.test(url)),
        [],
    );
    await page.closeAll();
  });

  test(
      'the core is served as application/wasm, and everything the page asked for was there',
      async () => {
        const from = fixture.site.log.length;
        const page = await openPage(fixture.browser, fixture.site, {fresh: true});
        await page.evaluate(() => webtest.calculate(['100', '5', '3']));
        await page.closeAll();
        const served = fixture.site.log.slice(from);
        const wasm = served.filter((entry) => entry.path.endsWith('.wasm'));
        assert.ok(wasm.length > 0, 'no .wasm was requested');
        assert.deepEqual(
            wasm.map((entry) => [entry.status, entry.type]),
            wasm.map(() => [200, 'application/wasm']),
        );
        assert.deepEqual(
            served.filter((entry) => entry.status !== 200),
            [],
        );
      });
});

const kShownIds = [
  'Label4', 'Label1', 'Label2', 'Label3', 'Edit1', 'Edit2', 'Edit3', 'Memo1', 'BitBtn1', 'BitBtn2'
];
// The window's own layout lays the area's bottom edge a pixel under the Clear button.
const kWindowOverlaps = ['Memo1 BitBtn2'];

describe('layout', () => {
  for (const width of [360, 800, 1280]) {
    test(
        `a ${width} px wide screen shows every control whole, without scrolling sideways`,
        async () => {
          const page =
              await openPage(fixture.browser, fixture.site, {viewport: {width, height: 740}});
          const layout = await page.evaluate((ids) => {
            const screenWidth = document.documentElement.clientWidth;
            const boxes =
                ids.map((id) => [id, document.getElementById(id).getBoundingClientRect()]);
            const meet = (a, b) =>
                a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
            return {
              sideways: document.documentElement.scrollWidth - screenWidth,
              outside: boxes
                           .filter(([id, box]) => {
                             const shown = document.getElementById(id).checkVisibility() &&
                                 box.width > 0 && box.height > 0;
                             return !shown || box.left < 0 || box.right > screenWidth;
                           })
                           .map(([id]) => id),
              overlapping: boxes.flatMap(
                  ([id, box], i) => boxes.slice(i + 1)
                                        .filter(([, other]) => meet(box, other))
                                        .map(([other]) => `${id} ${other}`),
                  ),
            };
          }, kShownIds);
          layout.overlapping = layout.overlapping.filter((pair) => !kWindowOverlaps.includes(pair));
          assert.deepEqual(layout, {sideways: 0, outside: [], overlapping: []});
          await page.closeAll();
        });
  }
});

describe('the screenshot', () => {
  test('of the page after one Calculate with the defaults', async () => {
    const page =
        await openPage(fixture.browser, fixture.site, {viewport: {width: 800, height: 600}});
    await page.click('#BitBtn1');
    await page.evaluate((before) => webtest.untilEnded(before), 'Memo1\n');
    for (const file of screenshotPaths) {
      mkdirSync(path.dirname(file), {recursive: true});
      await page.screenshot({path: file});
    }
    await page.closeAll();
  });
});
