#include "document/BeautifySettings.h"
#include "document/Document.h"
#include "document/EffectCache.h"
#include "document/Palette.h"
#include "document/Renderer.h"
#include "document/Shadow.h"

#include <QPainter>
#include <QtTest>

namespace {

Document documentOf(QSize size, QColor color, qreal pixelScale = 1)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Document{image, {}, pixelScale};
}

BeautifySettings frame(qint64 gradient, bool shadow, bool border)
{
    BeautifySettings b;
    b.enabled = true;
    b.gradient = gradient;
    b.shadow = shadow;
    b.border = border;
    return b;
}

// Renders into a transparent image of the composition's size, the painter scaled by `zoom`.
QImage render(const Document &d, const BeautifySettings &b, const Renderer::Overlay &o = {}, qreal zoom = 1)
{
    const QSizeF size = Renderer::compositionSize(d, b) * zoom;
    QImage out(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.scale(zoom, zoom);
    EffectCache cache;
    Renderer::draw(d, b, cache, o, painter);
    return out;
}

int luminance(QRgb pixel) { return qGray(pixel); }

bool near(QRgb a, QRgb b, int tolerance)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance && qAbs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

int maxDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                             qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    }
    return most;
}

} // namespace

class RendererTest : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data()
    {
        QTest::addColumn<qreal>("pixelScale");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<qreal>("padding");
        QTest::addColumn<QSizeF>("composition");
        QTest::addColumn<QRectF>("image");
        QTest::newRow("scale 1") << 1.0 << true << 56.0 << QSizeF(212, 162) << QRectF(56, 56, 100, 50);
        QTest::newRow("scale 1.5 rounds 82.5 up") << 1.5 << true << 55.0 << QSizeF(266, 216) << QRectF(83, 83, 100, 50);
        QTest::newRow("scale 2") << 2.0 << true << 56.0 << QSizeF(324, 274) << QRectF(112, 112, 100, 50);
        QTest::newRow("scale 1.5 rounds 1.5 up") << 1.5 << true << 1.0 << QSizeF(104, 54) << QRectF(2, 2, 100, 50);
        QTest::newRow("off at scale 2") << 2.0 << false << 56.0 << QSizeF(100, 50) << QRectF(0, 0, 100, 50);
        QTest::newRow("off at scale 1.5") << 1.5 << false << 55.0 << QSizeF(100, 50) << QRectF(0, 0, 100, 50);
    }
    void geometry()
    {
        QFETCH(qreal, pixelScale);
        QFETCH(bool, enabled);
        QFETCH(qreal, padding);
        QFETCH(QSizeF, composition);
        QFETCH(QRectF, image);
        const Document d = documentOf(QSize(100, 50), Qt::red, pixelScale);
        BeautifySettings b;
        b.enabled = enabled;
        b.padding = padding;
        QCOMPARE(Renderer::compositionSize(d, b), composition);
        QCOMPARE(Renderer::imageRect(d, b), image);
    }

    // Without the frame the image comes out unchanged, whatever the frame's other settings.
    void beautifyOffIsIdentity()
    {
        QImage image(37, 23, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qPremultiply(qRgba(x * 7, y * 11, (x * y) % 256, (x * 13 + y * 5) % 256)));
        const Document d{image, {}, 2};
        BeautifySettings b = frame(3, true, true);
        b.enabled = false;
        QCOMPARE(render(d, b), image);
    }

    void transparentMargin_data()
    {
        QTest::addColumn<qint64>("gradient");
        QTest::newRow("-1") << qint64(-1);
        QTest::newRow("one past the last") << qint64(Palette::gradients().size());
        QTest::newRow("far out") << qint64(1000);
    }
    void transparentMargin()
    {
        QFETCH(qint64, gradient);
        const Document d = documentOf(QSize(100, 60), QColor(40, 90, 200));
        const QImage plain = render(d, frame(gradient, false, false));
        QCOMPARE(qAlpha(plain.pixel(3, 3)), 0);
        QCOMPARE(qAlpha(plain.pixel(3, 100)), 0);
        QCOMPARE(plain.pixel(106, 86), qRgb(40, 90, 200));

        // Shadow and border still come with a transparent margin.
        const QImage framed = render(d, frame(gradient, true, true));
        QVERIFY(qAlpha(framed.pixel(106, 56 + 60 + 16)) > qAlpha(framed.pixel(106, 56 - 16)));
        QVERIFY(qAlpha(framed.pixel(106, 56 - 16)) > 0);
        QVERIFY(luminance(framed.pixel(106, 56)) > luminance(plain.pixel(106, 56)));
    }

    void gradientFillsMargin()
    {
        const Document d = documentOf(QSize(100, 60), Qt::white);
        const QImage out = render(d, frame(0, false, false));
        // Opaque everywhere, and running from the first colour to the last along the diagonal.
        QCOMPARE(qAlpha(out.pixel(0, 0)), 255);
        QCOMPARE(qAlpha(out.pixel(out.width() - 1, out.height() - 1)), 255);
        const QList<QColor> &colors = Palette::gradients()[0].colors;
        QVERIFY(near(out.pixel(out.width() - 1, out.height() - 1), colors.last().rgb(), 6));
    }

    // Around an opaque image the background is only filled where it can show; that must not
    // change a pixel, at the rounded corners and the antialiased edge least of all.
    void opaqueImageFrameUnchanged_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("1") << 1.0;
        QTest::newRow("0.3") << 0.3;
        QTest::newRow("2.5") << 2.5;
    }
    void opaqueImageFrameUnchanged()
    {
        QFETCH(qreal, zoom);
        Document opaque = documentOf(QSize(90, 70), QColor(250, 240, 30), 1.5);
        Document unknown = opaque;
        // The same pixels in a format whose opacity the renderer does not check.
        unknown.image = opaque.image.convertToFormat(QImage::Format_RGBA8888);
        const BeautifySettings b = frame(6, true, true);
        // Qt's clipped and unclipped gradient fills may round a channel differently.
        QVERIFY(maxDifference(render(opaque, b, {}, zoom), render(unknown, b, {}, zoom)) <= 1);
    }

    void shadowSoftAndBelow()
    {
        const Document d = documentOf(QSize(100, 60), Qt::white);
        const QImage without = render(d, frame(2, false, false));
        const QImage with = render(d, frame(2, true, false));
        const auto darkening = [&](int x, int y) {
            return luminance(without.pixel(x, y)) - luminance(with.pixel(x, y));
        };
        const int below = darkening(106, 56 + 60 + 12);
        QVERIFY2(below > darkening(106, 56 - 12), qPrintable(QString::number(below)));
        QVERIFY(darkening(106, 56 + 60 + 36) > 0);
        QVERIFY(darkening(106, 56 + 60 + 36) < below);
        QCOMPARE(with.pixel(106, 86), qRgb(255, 255, 255));
    }

    // A transparent image shows the background through it, never a black fill under it.
    void shadowNotThroughTransparentImage()
    {
        const Document d = documentOf(QSize(100, 60), Qt::transparent);
        QCOMPARE(render(d, frame(-1, true, false)).pixel(106, 86), qRgba(0, 0, 0, 0));
        QCOMPARE(render(d, frame(4, true, false)).pixel(106, 86),
                 render(d, frame(4, false, false)).pixel(106, 86));
    }

    // Around an opaque image the frame's shadow is the soft shadow alone, as a full-resolution
    // shadow cast by the image's shape would leave it, with no dark rim along the image's edge.
    // The reduced-resolution layer must still land at the full offset: at pixel scale 1.5, 2
    // and 3 a rounded offset put it up to 2 device pixels off.
    void shadowMeetsTheImageWithoutARim_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::addColumn<qreal>("pixelScale");
        QTest::newRow("zoom 1") << 1.0 << 1.0;
        QTest::newRow("zoom 3") << 3.0 << 1.0;
        QTest::newRow("pixel scale 1.5") << 1.0 << 1.5;
        QTest::newRow("pixel scale 2") << 1.0 << 2.0;
        QTest::newRow("pixel scale 3") << 1.0 << 3.0;
    }
    void shadowMeetsTheImageWithoutARim()
    {
        QFETCH(qreal, zoom);
        QFETCH(qreal, pixelScale);
        const Document d = documentOf(QSize(200, 120), Qt::white, pixelScale);
        const BeautifySettings b = frame(-1, true, false);
        const QImage rendered = render(d, b, {}, zoom);

        QImage expected(rendered.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        const QRectF image = Renderer::imageRect(d, b);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(zoom, zoom);
        QPainterPath shape;
        shape.addRoundedRect(image, 14 * pixelScale, 14 * pixelScale);
        const qreal device = zoom * pixelScale;
        const Shadow shadow{QColor::fromRgbF(0, 0, 0, 0.38), QPointF(0, 14 * device), 44 * device};
        shadow.draw(painter, image, [&shape](QPainter &p) { p.fillPath(shape, Qt::black); });
        painter.end();

        const QRectF covered(image.topLeft() * zoom, image.size() * zoom);
        int most = 0;
        for (int y = 0; y < rendered.height(); ++y)
            for (int x = 0; x < rendered.width(); ++x)
                if (!QRectF(x, y, 1, 1).intersects(covered))
                    most = std::max(most, qAbs(qAlpha(rendered.pixel(x, y)) - qAlpha(expected.pixel(x, y))));
        QVERIFY2(most <= 4, qPrintable(QString::number(most)));

        // Where the shadow lies: the vertical shift of the expected shadow, in quarter pixels,
        // that best fits the middle column above and below the image (away from its edges,
        // where the expected image holds the shape itself).
        const int x = rendered.width() / 2;
        const QRectF edges = covered.adjusted(0, -4, 0, 4);
        const auto alpha = [&](const QImage &in, qreal y) {
            const int y0 = int(std::floor(y));
            const qreal t = y - y0;
            const auto at = [&](int row) { return qAlpha(in.pixel(x, std::clamp(row, 0, in.height() - 1))); };
            return (1 - t) * at(y0) + t * at(y0 + 1);
        };
        qreal bestShift = 0;
        qreal bestError = std::numeric_limits<qreal>::max();
        for (qreal shift = -3; shift <= 3; shift += 0.25) {
            qreal error = 0;
            for (int y = 4; y < rendered.height() - 4; ++y)
                if (!QRectF(x, y, 1, 1).intersects(edges))
                    error += std::pow(qAlpha(rendered.pixel(x, y)) - alpha(expected, y - shift), 2);
            if (error < bestError) {
                bestError = error;
                bestShift = shift;
            }
        }
        // The reduced-resolution layer's own blur leaves a fraction of a pixel.
        QVERIFY2(std::abs(bestShift) <= 1, qPrintable(QStringLiteral("%1 px off").arg(bestShift)));
    }

    void borderOnTop()
    {
        const Document d = documentOf(QSize(100, 60), QColor(0, 0, 0));
        const QImage with = render(d, frame(1, false, true));
        const QImage without = render(d, frame(1, false, false));
        // White at 0.22 over black along the image's edge; nothing further in.
        QVERIFY(luminance(with.pixel(106, 56)) >= 50);
        QCOMPARE(without.pixel(106, 56), qRgb(0, 0, 0));
        QCOMPARE(with.pixel(106, 60), qRgb(0, 0, 0));
    }

    void cropShading()
    {
        const QRgb base = qRgb(200, 100, 50);
        const Document d = documentOf(QSize(100, 60), base);
        Renderer::Overlay o;
        o.crop = QRectF(20, 10, 30, 36);
        const QImage out = render(d, BeautifySettings(), o);
        QVERIFY(near(out.pixel(5, 5), qRgb(100, 50, 25), 1));
        QVERIFY(near(out.pixel(90, 55), qRgb(100, 50, 25), 1));
        QCOMPARE(out.pixel(26, 16), base);
        QCOMPARE(out.pixel(44, 40), base);
        // Corner marks are a third of the 30-pixel width long (10), not 18.
        QCOMPARE(out.pixel(28, 9), qRgb(255, 255, 255));
        QVERIFY(near(out.pixel(32, 8), qRgb(100, 50, 25), 1));
    }

    // A crop rectangle spanned backwards (negative width and height) is the same rectangle.
    void cropRectangleSpannedBackwards()
    {
        const Document d = documentOf(QSize(100, 60), qRgb(200, 100, 50));
        Renderer::Overlay forwards;
        forwards.crop = QRectF(20, 10, 30, 36);
        Renderer::Overlay backwards;
        backwards.crop = QRectF(50, 46, -30, -36);
        QCOMPARE(render(d, BeautifySettings(), backwards), render(d, BeautifySettings(), forwards));
    }

    // The crop shading stays inside the image's rounded clip.
    void cropShadingClipped()
    {
        const Document d = documentOf(QSize(100, 60), Qt::white);
        Renderer::Overlay o;
        o.crop = QRectF(40, 20, 20, 20);
        QCOMPARE(render(d, frame(5, false, false), o).pixel(20, 20),
                 render(d, frame(5, false, false)).pixel(20, 20));
    }

    void nodesKeepDeviceSize_data()
    {
        QTest::addColumn<qreal>("zoom");
        QTest::newRow("half") << 0.5;
        QTest::newRow("double") << 2.0;
    }
    void nodesKeepDeviceSize()
    {
        QFETCH(qreal, zoom);
        Document d = documentOf(QSize(200, 100), QColor(20, 20, 20));
        Annotation line(AnnotationKind::line, QPointF(40, 50), QPointF(160, 50), QColor(20, 20, 20), 2);
        d.annotations.append(line);
        Renderer::Overlay o;
        o.nodesFor = line.id;
        o.pointScale = 1 / zoom;
        const QImage out = render(d, BeautifySettings(), o, zoom);
        // Count the white fill across the node at the start, in device pixels: 12 less the rim.
        const int y = qRound(50 * zoom);
        const int x0 = qRound(40 * zoom);
        int white = 0;
        for (int x = x0 - 12; x <= x0 + 12; ++x)
            white += luminance(out.pixel(x, y)) > 200;
        QVERIFY2(white >= 9 && white <= 11, qPrintable(QString::number(white)));
    }

    // A step without a pointer offers one to pull out: a node with a plus, which goes once
    // the pointer exists and the node sits on its tip.
    void stepPointerNode()
    {
        Document d = documentOf(QSize(200, 120), QColor(20, 20, 20));
        Annotation step(AnnotationKind::step, QPointF(50, 40), QPointF(50, 40), QColor(0, 120, 255), 4);
        d.annotations.append(step);
        Renderer::Overlay o;
        o.nodesFor = step.id;
        const QPoint suggested = step.suggestedPointer().toPoint();
        const QImage plus = render(d, BeautifySettings(), o);
        QVERIFY(luminance(plus.pixel(suggested)) < 150);
        QVERIFY(luminance(plus.pixel(suggested + QPoint(3, 3))) > 200);

        d.annotations[0].pointer = QPointF(170, 100);
        QVERIFY(d.annotations[0].hasPointer());
        const QImage pulled = render(d, BeautifySettings(), o);
        QVERIFY(luminance(pulled.pixel(170, 100)) > 200);
    }

    void selectionAndHidden()
    {
        const QRgb base = qRgb(255, 255, 255);
        Document d = documentOf(QSize(100, 60), base);
        Annotation box(AnnotationKind::rectangle, QPointF(20, 15), QPointF(80, 45), QColor(0, 200, 0), 4);
        box.filled = true;
        d.annotations.append(box);
        Renderer::Overlay o;
        o.hiddenID = box.id;
        o.selectedID = box.id;
        const QImage out = render(d, BeautifySettings(), o);
        QCOMPARE(out.pixel(50, 30), base);
        // The dashed box starts with a dash at the bounds' top-left corner.
        QVERIFY(!near(out.pixel(qFloor(box.bounds().left()) + 2, qFloor(box.bounds().top())), base, 60));

        // A filled rectangle named for nodes gets none, and a draft lies on top of it.
        Renderer::Overlay draft;
        draft.nodesFor = box.id;
        Annotation cover(AnnotationKind::rectangle, QPointF(40, 25), QPointF(60, 35), QColor(200, 0, 0), 4);
        cover.filled = true;
        draft.draft = cover;
        const QImage drafted = render(d, BeautifySettings(), draft);
        QVERIFY(near(drafted.pixel(50, 30), qRgb(200, 0, 0), 2));
        QVERIFY(near(drafted.pixel(20, 15), render(d, BeautifySettings()).pixel(20, 15), 0));
    }

    // The frame's shadow is kept from one rendering to the next: whatever changes its shape, it
    // is what a first rendering of the new state draws.
    void shadowFollowsEveryChange_data()
    {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<qreal>("beforeRadius");
        QTest::addColumn<qreal>("beforeZoom");
        QTest::addColumn<QSize>("after");
        QTest::addColumn<qreal>("afterRadius");
        QTest::addColumn<qreal>("afterZoom");
        QTest::newRow("corner radius") << QSize(300, 200) << 4.0 << 1.0 << QSize(300, 200) << 24.0 << 1.0;
        QTest::newRow("zoom") << QSize(300, 200) << 12.0 << 1.0 << QSize(300, 200) << 12.0 << 0.8;
        QTest::newRow("a crop") << QSize(300, 200) << 12.0 << 1.0 << QSize(260, 200) << 12.0 << 1.0;
    }
    void shadowFollowsEveryChange()
    {
        QFETCH(QSize, before);
        QFETCH(qreal, beforeRadius);
        QFETCH(qreal, beforeZoom);
        QFETCH(QSize, after);
        QFETCH(qreal, afterRadius);
        QFETCH(qreal, afterZoom);
        const auto renderOf = [](QSize size, qreal radius, qreal zoom) {
            BeautifySettings b = frame(-1, true, false);
            b.cornerRadius = radius;
            return render(documentOf(size, Qt::white), b, {}, zoom);
        };
        // Differs from both in every respect, so whatever is kept is made again.
        const auto forget = [&] { renderOf(QSize(31, 17), 1, 1.7); };
        forget();
        const QImage first = renderOf(after, afterRadius, afterZoom);
        forget();
        renderOf(before, beforeRadius, beforeZoom);
        QCOMPARE(renderOf(after, afterRadius, afterZoom), first);
    }

    // A screen of device pixel ratio 2 shows what a painter scaled by 2 draws, shadow included.
    void deviceRatioMatchesZoom()
    {
        const Document d = documentOf(QSize(60, 40), Qt::white);
        const BeautifySettings b = frame(3, true, true);
        const QImage zoomed = render(d, b, {}, 2);
        QImage screen(zoomed.size(), QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(2);
        screen.fill(Qt::transparent);
        QPainter painter(&screen);
        EffectCache cache;
        Renderer::draw(d, b, cache, painter);
        painter.end();
        for (const QPoint &probe : {QPoint(170, 230), QPoint(170, 20), QPoint(5, 5), QPoint(112 + 4, 112 + 4)})
            QVERIFY(near(screen.pixel(probe), zoomed.pixel(probe), 1));
    }

    void leavesPainterAsFound()
    {
        const Document d = documentOf(QSize(40, 30), Qt::white);
        QImage out(200, 200, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        painter.translate(3, 4);
        painter.setOpacity(0.7);
        const QTransform transform = painter.worldTransform();
        EffectCache cache;
        Renderer::Overlay o;
        o.crop = QRectF(5, 5, 10, 10);
        Renderer::draw(d, frame(0, true, true), cache, o, painter);
        QCOMPARE(painter.worldTransform(), transform);
        QCOMPARE(painter.opacity(), 0.7);
        QVERIFY(!painter.hasClipping());
        QCOMPARE(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    }
};

QTEST_MAIN(RendererTest)
#include "RendererTest.moc"
