// The images at both of their sizes, and the glyph a button paints on the screen's scale:
// the drawing as it is at a scale of 1, the drawing at twice the size at a scale of 2 (this
// test runs once with QT_SCALE_FACTOR 1 and once with 2).
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <optional>

#include "forms/Resources.h"
#include "forms/TBitBtn.h"
#include "tests/forms/QtTestMain.h"

namespace {

// Where `part` lies in `whole`, matching it pixel for pixel on its pixels that are not
// `seeThrough`; none when it lies nowhere.
std::optional<QPoint> Find(const QImage& whole, const QImage& part, QRgb seeThrough) {
  for (int top = 0; top + part.height() <= whole.height(); ++top) {
    for (int left = 0; left + part.width() <= whole.width(); ++left) {
      bool match = true;
      for (int y = 0; match && y < part.height(); ++y) {
        for (int x = 0; match && x < part.width(); ++x) {
          const QRgb pixel = part.pixel(x, y);
          match = pixel == seeThrough || whole.pixel(left + x, top + y) == pixel;
        }
      }
      if (match) return QPoint(left, top);
    }
  }
  return std::nullopt;
}

// The first image of the glyph strip `name` drawn at `scale`.
QImage FirstGlyph(const char* name, int scale) {
  const QImage strip = forms::LoadBitmapResource(name, scale).toImage();
  return strip.copy(0, 0, strip.width() / 2, strip.height()).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class ArtworkTest : public QObject {
  Q_OBJECT

 private slots:
  // Both drawings cover the same logical size, and a glyph's large strip keeps the
  // see-through olive at its bottom-left pixel.
  void BothSizes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("olive");
    QTest::newRow("BBOK") << "BBOK" << QSize(36, 18) << true;
    QTest::newRow("BBNO") << "BBNO" << QSize(36, 18) << true;
    QTest::newRow("MAINICON") << "MAINICON" << QSize(32, 32) << false;
  }
  void BothSizes() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, olive);
    const QPixmap plain = forms::LoadBitmapResource(name.toStdString());
    const QPixmap large = forms::LoadBitmapResource(name.toStdString(), 2);
    QCOMPARE(plain.size(), size);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    QCOMPARE(large.size(), size * 2);
    QCOMPARE(large.devicePixelRatio(), 2.0);
    QCOMPARE(large.deviceIndependentSize(), QSizeF(size));
    const QImage image = large.toImage();
    const QColor corner = image.pixelColor(0, image.height() - 1);
    QCOMPARE(corner, olive ? QColor(128, 128, 0) : QColor(Qt::transparent));
    // The large drawing is drawn anew, not the small one with each pixel doubled.
    QVERIFY(image != plain.toImage().scaled(size * 2).convertToFormat(image.format()));

    QVERIFY(forms::LoadBitmapResource(name.toStdString(), 3).isNull());
    QVERIFY(forms::LoadBitmapResource("NONE", 2).isNull());
  }

  // The icon holds both drawings and hands out the one for the scale asked for.
  void IconHasBothDrawings() {
    const QIcon icon = forms::LoadIconResource("MAINICON");
    QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
    for (const int scale : {1, 2}) {
      const QImage drawn = forms::LoadBitmapResource("MAINICON", scale).toImage();
      const QImage handed = icon.pixmap(QSize(32, 32), scale).toImage();
      QCOMPARE(handed.convertToFormat(drawn.format()), drawn);
    }
    QVERIFY(forms::LoadIconResource("NONE").isNull());
  }

  // The face shows the drawing for its screen's scale pixel for pixel, its olive in the
  // face's colour.
  void ButtonPaintsTheDrawingOfItsScale_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("glyph");
    QTest::newRow("OK") << static_cast<int>(forms::TBitBtnKind::bkOK) << "BBOK";
    QTest::newRow("No") << static_cast<int>(forms::TBitBtnKind::bkNo) << "BBNO";
  }
  void ButtonPaintsTheDrawingOfItsScale() {
    QFETCH(int, kind);
    QFETCH(QString, glyph);
    QWidget window;
    window.resize(200, 60);
    forms::TBitBtn button(&window);
    button.setGeometry(10, 10, 150, 40);
    button.SetKind(static_cast<forms::TBitBtnKind>(kind));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const qreal ratio = button.devicePixelRatioF();
    QCOMPARE(ratio, qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
    const int scale = ratio > 1 ? 2 : 1;
    const QImage face = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(face.size(), button.size() * scale);
    const QImage expected = FirstGlyph(glyph.toUtf8().constData(), scale);
    const QRgb olive = qRgb(128, 128, 0);
    QVERIFY(Find(face, expected, olive).has_value());
    for (int y = 0; y < face.height(); ++y) {
      for (int x = 0; x < face.width(); ++x) QVERIFY(face.pixel(x, y) != olive);
    }
    if (scale == 2) {
      // Not the small drawing enlarged.
      const QImage enlarged = FirstGlyph(glyph.toUtf8().constData(), 1).scaled(36, 36);
      QVERIFY(!Find(face, enlarged, olive).has_value());
    }
  }
};

const forms_test::TestProgram forms_test::kTestProgram{nullptr, &forms_test::RunEach<ArtworkTest>};

#include "artwork_test.moc"
