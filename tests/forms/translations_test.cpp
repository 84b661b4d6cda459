// Qt's own texts in the user's language: the standard context menus of the fields and the
// output area follow the locale (ctest runs this under C, ru_RU.UTF-8 and he_IL.UTF-8), while
// the window's texts, its left-to-right layout and the error box stay the program's own.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <memory>

#include "Unit1/Unit1.h"
#include "forms/TApplication.h"
#include "tests/forms/QtTestMain.h"
#include "tests/forms/RunWithMainWindow.h"

namespace {

// The texts of a standard context menu's entries, without their shortcuts.
QStringList EntryTexts(QWidget& control) {
  std::unique_ptr<QMenu> menu;
  if (auto* edit = qobject_cast<QLineEdit*>(&control))
    menu.reset(edit->createStandardContextMenu());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(&control)) {
    menu.reset(memo->createStandardContextMenu());
  }
  QStringList texts;
  if (menu == nullptr) return texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().section(u'\t', 0, 0);
  }
  return texts;
}

const QStringList kEnglish{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};

bool English() {
  const QLocale::Language language = QLocale::system().language();
  return language == QLocale::C || language == QLocale::English;
}

bool QtHasTranslations() {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_" +
                       QLocale::system().name().section(u'_', 0, 0) + ".qm");
}

struct SeenBox {
  QString title, text;
  QStringList buttons;
};

// Opens the error box by a Calculate that fails, records it and presses its button.
SeenBox ErrorBoxOfACalculate() {
  SeenBox seen;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    look.stop();
    seen.title = box->windowTitle();
    seen.text = box->text();
    for (const QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    box->buttons().first()->click();
  });
  look.start(5);
  Form1->Edit1->SetText("abc");
  Form1->BitBtn1->Click();
  Form1->Edit1->SetText("100");
  return seen;
}

}  // namespace

class TranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
  }

  void StandardMenusSpeakTheUserLanguage_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("amount field") << "Edit1";
    QTest::newRow("periods field") << "Edit3";
    QTest::newRow("output area") << "Memo1";
  }
  void StandardMenusSpeakTheUserLanguage() {
    QFETCH(QString, control);
    auto* widget = Form1->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    const QStringList texts = EntryTexts(*widget);
    if (English()) {
      QCOMPARE(texts, kEnglish);
      return;
    }
    if (!QtHasTranslations()) QSKIP("Qt's translations for this language are not installed");
    QCOMPARE(texts.size(), kEnglish.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
      QVERIFY2(texts[i] != kEnglish[i], qPrintable(texts[i]));
    if (QLocale::system().language() == QLocale::Russian) {
      QVERIFY(texts.contains(QStringLiteral("&Копировать")));
      QVERIFY(texts.contains(QStringLiteral("Выделить всё")));
    }
  }

  // No translation reaches the window's own texts or mirrors its layout.
  void TheWindowStaysItsOwn() {
    QCoreApplication::processEvents();  // a language change is announced by a posted event
    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(Form1->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(Form1->Edit1->layoutDirection(), Qt::LeftToRight);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(Form1->BitBtn1->Caption(), std::string("OK"));
    QCOMPARE(Form1->BitBtn2->Caption(), std::string("&Очистить"));
  }

  // The error box: caption, message and its one button "OK" as in every language.
  void ErrorBoxStaysItsOwn() {
    const SeenBox box = ErrorBoxOfACalculate();
    QCOMPARE(box.title, forms::Application->Title());
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(box.buttons, QStringList{"OK"});
  }
};

// In the locale of the environment: ctest sets it.
const forms_test::TestProgram forms_test::kTestProgram{nullptr, &RunOnMainWindow<TranslationsTest>};

#include "translations_test.moc"
