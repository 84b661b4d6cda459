// The window's keys on the page, its error box, typed text shown as text, the fields' limit
// and the decimal mark read again when the browser's language changes.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';

import {appendToArea, kInitialArea, linesOf, nativeRun, openPage, siteAndBrowser, withoutIsolates} from './harness.mjs';

const kDefaults = ['100', '5', '3'];
const kControls = ['Edit1', 'Edit2', 'Edit3', 'Memo1', 'BitBtn1', 'BitBtn2'];

const fixture = siteAndBrowser();

// `text` with the schedule of `texts` appended, as the judge writes it.
function withSchedule(text, texts = kDefaults, mark = '.') {
  return appendToArea(text, linesOf(nativeRun(texts, mark).output));
}

// Presses `key` with the modifiers held. The Cyrillic capital O is not on the keyboard that
// puppeteer knows; it goes as a Russian keyboard sends it, on the key of the Latin J.
async function press(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  if (/^[\u0400-\u04ff]$/.test(key)) {
    const bits = {Alt: 1, Control: 2, Meta: 4, Shift: 8};
    const event = {
      modifiers: modifiers.reduce((sum, m) => sum | bits[m], 0),
      key,
      code: 'KeyJ',
      windowsVirtualKeyCode: 74,
    };
    // With Alt or Control held the key types nothing.
    const types = !modifiers.some((m) => m === 'Alt' || m === 'Control');
    await page.cdp.send('Input.dispatchKeyEvent', {
      type: types ? 'keyDown' : 'rawKeyDown',
      ...event,
      ...(types ? {text: key} : {}),
    });
    await page.cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
  } else {
    await page.keyboard.press(key);
  }
  for (const modifier of modifiers.toReversed()) await page.keyboard.up(modifier);
}

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? null);
const area = (page) => page.evaluate(() => webtest.area());

describe('keys', () => {
  // Each calculates the defaults once and leaves the focus where it was.
  const calculating = [
    ...['Edit1', 'Edit2', 'Edit3', 'BitBtn1'].map((focus) => ({focus, key: 'Enter'})),
    {focus: 'BitBtn1', key: ' '},
  ];
  for (const {focus, key} of calculating) {
    test(`${JSON.stringify(key)} on ${focus} calculates`, async () => {
      const page = await openPage(fixture.browser, fixture.site);
      await page.focus(`#${focus}`);
      await press(page, key);
      await page.evaluate((before) => webtest.untilEnded(before), kInitialArea);
      assert.equal(await area(page), withSchedule(kInitialArea));
      assert.equal(await activeId(page), focus);
      await page.closeAll();
    });
  }

  test('a double click on OK calculates twice', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    await page.click('#BitBtn1', {count: 2});
    const twice = withSchedule(withSchedule(kInitialArea));
    await page.evaluate(
        (expected) =>
            webtest.until(() => !webtest.busy() && webtest.area() === expected, 'two runs'),
        twice,
    );
    await page.closeAll();
  });

  // Each empties the area.
  const clearing = [
    ...['Edit1', 'Edit2', 'Edit3', 'BitBtn1', 'BitBtn2'].map((focus) => ({focus, key: 'Escape'})),
    {focus: 'BitBtn2', key: 'Enter'},
    {focus: 'BitBtn2', key: ' '},
    ...kControls.map((focus) => ({focus, key: 'О', modifiers: ['Alt', 'Shift']})),
  ];
  for (const {focus, key, modifiers = []} of clearing) {
    test(`${[...modifiers, JSON.stringify(key)].join('+')} on ${focus} clears`, async () => {
      const page = await openPage(fixture.browser, fixture.site);
      await page.focus(`#${focus}`);
      await press(page, key, modifiers);
      await page.evaluate(
          () =>
              webtest.until(() => !webtest.busy() && webtest.area() === '', 'the area to be empty'),
      );
      assert.equal(await activeId(page), focus);
      await page.closeAll();
    });
  }

  // Keys that give no command; a click on OK after each shows that nothing ran before it.
  const inert = [
    {focus: 'Edit1', key: 'Enter', modifiers: ['Shift']},
    {focus: 'Edit1', key: 'Enter', modifiers: ['Control']},
    {focus: 'Edit2', key: 'Enter', modifiers: ['Alt']},
    {focus: 'Edit3', key: 'Escape', modifiers: ['Shift']},
    {focus: 'Edit1', key: 'о', modifiers: ['Alt']},
    {focus: 'Memo1', key: 'Escape'},
    {focus: 'Memo1', key: 'Enter', typed: '\n'},
  ];
  for (const {focus, key, modifiers = [], typed = ''} of inert) {
    test(
        `${[...modifiers, JSON.stringify(key)].join('+')} on ${focus} gives no command`,
        async () => {
          const page = await openPage(fixture.browser, fixture.site);
          await page.focus(`#${focus}`);
          // The caret after the text: a field's at its end, and the area's after "Memo1\n".
          await page.evaluate((id) => {
            const control = document.getElementById(id);
            if (control.setSelectionRange) {
              control.setSelectionRange(6, 6);
            } else {
              getSelection().selectAllChildren(control);
              getSelection().collapseToEnd();
            }
          }, focus);
          await press(page, key, modifiers);
          const afterKey = await area(page);
          await page.evaluate((before) => {
            document.getElementById('BitBtn1').click();
            return webtest.untilEnded(before);
          }, afterKey);
          assert.equal(afterKey, kInitialArea + typed);
          assert.equal(await area(page), withSchedule(kInitialArea + typed));
          await page.closeAll();
        });
  }

  // Past the last control and before the first the focus is the browser's to give.
  test('Tab and Shift+Tab go through the controls in the window\u2019s order', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    const visited = async (start, modifiers) => {
      await page.focus(`#${start}`);
      const ids = [start];
      for (let i = 1; i < kControls.length; ++i) {
        await press(page, 'Tab', modifiers);
        ids.push(await activeId(page));
      }
      return ids;
    };
    assert.deepEqual(await visited('Edit1', []), kControls);
    assert.deepEqual(await visited('BitBtn2', ['Shift']), [...kControls].reverse());
    await page.closeAll();
  });
});

describe('the error box', () => {
  test(
      'is modal, tells the error, keeps the lines before it and gives the focus back', async () => {
        const page = await openPage(fixture.browser, fixture.site);
        const failing = ['100', 'x', '3'];
        await page.evaluate((texts) => webtest.setFields(texts), failing);
        await page.focus('#Edit3');
        await press(page, 'Enter');
        await page.evaluate(
            () => webtest.until(() => document.getElementById('ErrorBox').open, 'the error box'),
        );
        const box = await page.evaluate(() => {
          const dialog = document.getElementById('ErrorBox');
          return {
            modal: dialog.matches(':modal'),
            caption: document.getElementById('ErrorBoxCaption').textContent,
            message: document.getElementById('ErrorBoxText').textContent,
            ok: document.getElementById('ErrorBoxOK').textContent.trim(),
            focusInside: dialog.contains(document.activeElement),
          };
        });
        assert.deepEqual(
            {...box, message: withoutIsolates(box.message)},
            {
              modal: true,
              caption: 'deposit',
              message: nativeRun(failing, '.').message,
              ok: 'OK',
              focusInside: true,
            },
        );
        // Neither a click on the window's OK nor Enter reaches the page behind the box.
        await page.click('#BitBtn1').catch(() => {});
        const linesBefore = withSchedule(kInitialArea, failing);
        assert.equal(await area(page), linesBefore);
        await page.click('#ErrorBoxOK');
        await page.evaluate(
            () =>
                webtest.until(() => !document.getElementById('ErrorBox').open, 'the box to close'),
        );
        assert.equal(await activeId(page), 'Edit3');
        assert.equal(await area(page), linesBefore);
        // The page calculates again.
        await page.evaluate(() => webtest.setFields(['100', '5', '3']));
        await press(page, 'Enter');
        await page.evaluate((before) => webtest.untilEnded(before), linesBefore);
        assert.equal(await area(page), withSchedule(linesBefore));
        assert.deepEqual(page.problems, []);
        await page.closeAll();
      });

  // What the user typed shows as plain text: markup is not interpreted, nothing runs, nothing
  // loads.
  const kMarkup =
      ['<b>x</b>', '<img src=x onerror=window.pwned=1>', '<script>window.pwned=2</script>'];
  test('shows typed markup as text and runs none of it', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    for (const text of kMarkup) {
      await page.evaluate(() => webtest.setFields(['', '5', '3']));
      await page.focus('#Edit1');
      await page.keyboard.sendCharacter(text);
      await press(page, 'Enter');
      await page.evaluate(
          () => webtest.until(() => document.getElementById('ErrorBox').open, 'the error box'),
      );
      const shown = await page.evaluate(
          () => ({
            message: document.getElementById('ErrorBoxText').textContent,
            elements: document.getElementById('ErrorBox').querySelectorAll('b, img, script').length,
          }));
      assert.deepEqual(
          {message: withoutIsolates(shown.message), elements: shown.elements},
          {message: nativeRun([text, '5', '3'], '.').message, elements: 0},
      );
      await page.evaluate(() => webtest.takeError());
    }
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    assert.equal(await page.evaluate(() => document.querySelectorAll('img').length), 0);
    assert.deepEqual(
        fixture.site.log.filter((entry) => entry.path.startsWith('/x')),
        [],
    );
    await page.closeAll();
  });

  // Text that reads right to left, or turns the text around it, stays between its quotes.
  const kTurning = ['שלום', 'مرحبا', '١٢٣', 'abc\u202edef', 'x\u202by'];
  test('isolates right-to-left text between its quotes', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    const shown = [];
    for (const text of kTurning) {
      shown.push(
          (await page.evaluate((texts) => webtest.calculate(texts), [text, '5', '3'])).message);
    }
    assert.deepEqual(
        shown,
        kTurning.map((text) => `'\u2068${text}\u2069' is not a valid integer value.`),
    );
    await page.closeAll();
  });
});

describe('the fields', () => {
  for (const id of ['Edit1', 'Edit2', 'Edit3']) {
    test(`${id} holds at most 512 characters`, async () => {
      const page = await openPage(fixture.browser, fixture.site);
      const value = () => page.$eval(`#${id}`, (field) => field.value);
      await page.$eval(`#${id}`, (field) => (field.value = ''));
      await page.focus(`#${id}`);
      await page.keyboard.sendCharacter('7'.repeat(600));
      assert.ok((await value()).length <= 512);
      await page.$eval(`#${id}`, (field) => (field.value = ''));
      await page.keyboard.sendCharacter('7'.repeat(511));
      await page.keyboard.type('89');
      assert.equal(await value(), `${'7'.repeat(511)}8`);
      await page.closeAll();
    });
  }
});

describe('the decimal mark', () => {
  test('is read again when the browser\u2019s language changes', async () => {
    const page = await openPage(fixture.browser, fixture.site);
    const marks = [];
    for (const {locale, mark} of [{locale: 'ru-RU', mark: ','}, {locale: 'en-US', mark: '.'}, ]) {
      await page.cdp.send('Emulation.setLocaleOverride', {});
      await page.cdp.send('Emulation.setLocaleOverride', {locale});
      await page.evaluate(() => window.dispatchEvent(new Event('languagechange')));
      marks.push(await page.evaluate(() => document.documentElement.dataset.decimalMark));
      const result = await page.evaluate(async () => {
        await webtest.clear();
        return webtest.calculate(['100', '5', '3']);
      });
      assert.equal(result.area, withSchedule('', kDefaults, mark));
    }
    assert.deepEqual(marks, [',', '.']);
    await page.closeAll();
  });
});
