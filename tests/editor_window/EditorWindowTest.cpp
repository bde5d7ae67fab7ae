/*
 * Drives a real EditorWindowController on simulated displays and checks what a user would notice:
 * window geometry, palette docking, undo while typing, copying, saving, inserting images and
 * closing. Most tests open an editor through shownEditor(), act on it by input events or direct
 * calls, let queued work run with settle(), then read the model, the clipboard, the written file
 * or the toast text. The settings, the clipboard and the toasts outlive a single test, so init()
 * resets them before each one. Settings that an editor must start with have to be set before it is
 * constructed.
 */
#include "../PrivateHome.h"
#include "EditorFixture.h"

#include "../capture/ToastText.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"
#include "editor/InlineTextField.h"
#include "editor_window/CopyImage.h"
#include "editor_window/EditorWindowController.h"
#include "editor_window/bar/InfoPanel.h"
#include "editor_window/popovers/Popover.h"
#include "services/Exporter.h"
#include "services/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QtEndian>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// A namespace-scope object, so it is constructed before main() runs and thus before the
// QApplication and the first use of Settings::shared() in a test.
const PrivateHome privateHome;

namespace {

// The shown editor of a sample capture, with the keyboard.
std::unique_ptr<EditorWindowController> shownEditor(const CaptureResult &shot = sampleShot())
{
    auto editor = std::make_unique<EditorWindowController>(shot, Settings::shared());
    editor->window()->show();
    editor->window()->activateWindow();
    // A timeout only warns, so tests that do not depend on keyboard focus can still give their
    // result, and the log explains the others.
    if (!QTest::qWaitForWindowActive(editor->window()))
        qWarning("the editor window did not become active");
    settle();
    return editor;
}

// Looks the view up by object name at any depth below the window; null when there is none of that
// name.
QWidget *hostedView(EditorWindowController &editor, const char *name)
{
    return editor.window()->findChild<QWidget *>(QString::fromLatin1(name));
}

// Starts typing a new text on the canvas and types `text` into it.
InlineTextField *typeNewText(EditorWindowController &editor, const QString &text)
{
    // The tool has to be active before the click, because it is the click on the canvas that opens
    // the text field. The result is null when no field appeared, which callers check before they
    // use it.
    editor.model()->setTool(Tool::text);
    settle();
    QTest::mouseClick(editor.canvas(), Qt::LeftButton, {}, editor.canvas()->rect().center());
    auto *field = editor.canvas()->findChild<InlineTextField *>();
    if (field)
        QTest::keyClicks(field, text);
    return field;
}

// A null image means that the clipboard holds no readable PNG, for instance when it still has the
// plain text put there by init().
QImage clipboardPng()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime ? QImage::fromData(mime->data("image/png"), "png") : QImage();
}

// The PNG without its chunks of the given type.
QByteArray withoutChunk(const QByteArray &png, const QByteArray &type)
{
    // The 8-byte PNG signature is kept as it is; the chunks follow it directly.
    QByteArray kept = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        // A chunk's length field counts only its data. Length, type and checksum add 4 bytes each,
        // hence the 12: a pHYs chunk with 9 bytes of data takes 21 in the file. Leaving out whole
        // chunks keeps the checksums of the others valid, since each covers its own chunk.
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at) + 12;
        if (png.mid(at + 4, 4) != type)
            kept += png.mid(at, length);
        at += length;
    }
    return kept;
}

Annotation sampleRect()
{
    return Annotation(AnnotationKind::rectangle, {100, 100}, {300, 200}, QColor(Qt::red), 4);
}

// The zoom as the bar's readout shows it.
QString zoomReadout(const EditorWindowController &editor)
{
    // Recognizes the readout by its " %" ending and gives an empty string when no label has it.
    // The window must contain an InfoPanel, since the pointer is used unchecked.
    for (const QLabel *label : editor.window()->findChild<InfoPanel *>()->findChildren<QLabel *>()) {
        if (label->text().endsWith(QStringLiteral(" %")))
            return label->text();
    }
    return {};
}

} // namespace

class EditorWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row. "antes" marks
    // an untouched clipboard: tests that expect no copy look for exactly this text. Clearing the
    // toasts makes sure that a message read later comes from the current test.
    void init()
    {
        // On the laptop.
        QCursor::setPos(QPoint(0, 0));
        Settings::shared().setPaletteEdge(PaletteEdge::bottom);
        Settings::shared().setToolbarHidden(false);
        Settings::shared().setAutoCopy(true);
        Settings::shared().setSaveFolder(m_folder.path());
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        clearToasts();
    }

    // The area under the menu bar gets the content size, so a capture that fits shows at 100 %.
    void windowIsSizedToImageAndScreen_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<bool>("fits");
        // 1353.6 x 810 at most on the laptop.
        QTest::newRow("small, at scale 2") << QSize(100, 100) << 2.0 << "laptop" << QSize(1354, 620) << true;
        QTest::newRow("larger than the screen") << QSize(4000, 3000) << 1.0 << "laptop" << QSize(1354, 810) << false;
        QTest::newRow("room around the image") << QSize(1200, 500) << 1.0 << "desk" << QSize(1380, 672) << true;
        // 574 + 172 = 746 sets the height; 904 + 80 = 984 is below the least width of 1380, so
        // that is used instead.
        QTest::newRow("904 x 574 on 1920 x 1080") << QSize(904, 574) << 1.0 << "full" << QSize(1380, 746) << true;
    }
    void windowIsSizedToImageAndScreen()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, scale);
        QFETCH(QString, screen);
        QFETCH(QSize, content);
        QFETCH(bool, fits);
        // The mouse must be on the display before the controller is constructed, because the
        // window's position is checked before it is ever shown.
        QScreen *on = pointAtScreen(screen);
        QVERIFY(on);
        const QRect visible = on->availableGeometry();
        EditorWindowController editor(sampleShot(pixels, scale), Settings::shared());
        auto *window = static_cast<QMainWindow *>(editor.window());
        QVERIFY(!window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Vantrope"));
        QCOMPARE(window->minimumSize(), QSize(900, 560));
        // Taken from a QRectF, the centre keeps its half pixels; the tolerance of 1 absorbs the
        // rounding of odd sizes.
        const QPointF centre = QRectF(window->geometry()).center();
        QVERIFY(qAbs(centre.x() - visible.center().x()) <= 1 && qAbs(centre.y() - visible.center().y()) <= 1);

        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        settle();
        QCOMPARE(window->centralWidget()->size(), content);
        QVERIFY(window->height() <= visible.height());
        // viewScale() is multiplied by the capture's scale to get the zoom per captured pixel: at
        // scale 2, 100 % means a viewScale() of 0.5.
        const qreal shown = editor.canvas()->viewScale() * scale;
        if (fits)
            QCOMPARE(shown, 1.0);
        else
            QVERIFY(shown < 1);
        // The readout may catch up later than the canvas, so the comparison is retried until it
        // matches or times out.
        QTRY_COMPARE(zoomReadout(editor), QString::number(qRound(shown * 100)) + QStringLiteral(" %"));
    }

    void contentIsStackedUnderTheMenuBar()
    {
        auto editor = shownEditor();
        auto *window = static_cast<QMainWindow *>(editor->window());
        QWidget *content = window->centralWidget();
        // QRect::bottom() is the last row inside the rectangle, so the strict comparison still
        // lets the content begin directly under the menu bar.
        QVERIFY(window->menuBar()->geometry().bottom() < content->geometry().top());
        QCOMPARE(editor->canvas()->geometry(), QRect(0, 40, content->width(), content->height() - 40));
        QVERIFY(editor->canvas()->hasFocus());
        // Back to front: canvas, bar, palette, arrow options bar.
        const QObjectList children = content->children();
        QVERIFY(children.indexOf(editor->canvas()) < children.indexOf(hostedView(*editor, "palette")));
        QVERIFY(children.indexOf(hostedView(*editor, "palette")) < children.indexOf(hostedView(*editor, "arrowOptions")));
    }

    void paletteDocksAtEveryEdge_data()
    {
        QTest::addColumn<PaletteEdge>("edge");
        for (PaletteEdge edge : allCases<PaletteEdge>())
            QTest::newRow(qPrintable(rawValue(edge))) << edge;
    }
    void paletteDocksAtEveryEdge()
    {
        QFETCH(PaletteEdge, edge);
        // Opened at another edge, so that docking at this one is a change to lay out.
        Settings::shared().setPaletteEdge(edge == PaletteEdge::bottom ? PaletteEdge::top : PaletteEdge::bottom);
        auto editor = shownEditor();
        // The spy must exist before the change. wait() only accepts a signal that arrives after it
        // is called, so this also requires the layout to run later from the event loop and not
        // inside setPaletteEdge().
        QSignalSpy laidOut(editor.get(), &EditorWindowController::paletteLaidOut);
        editor->model()->setPaletteEdge(edge);
        QVERIFY(laidOut.wait());
        settle();

        QWidget *palette = hostedView(*editor, "palette");
        const QRect content = editor->window()->findChild<QWidget *>("content")->rect();
        const QRect placed = palette->geometry();
        const CanvasView *canvas = editor->canvas();
        switch (edge) {
        case PaletteEdge::bottom:
            // The + 1 on both sides turns Qt's inclusive bottom into the real edge. The distances
            // are those of the layout tests: 14 to the window's edge, and an inset of the
            // palette's thickness plus 14 plus the plain margin.
            QCOMPARE(placed.bottom() + 1, content.bottom() + 1 - 14);
            QCOMPARE(canvas->insets().bottom(), placed.height() + 14 + 22);
            break;
        case PaletteEdge::top:
            QCOMPARE(placed.top(), 40 + 10);
            QCOMPARE(canvas->insets().top(), placed.height() + 14 + 18);
            break;
        case PaletteEdge::left:
            QCOMPARE(placed.left(), 14);
            QCOMPARE(canvas->insets().left(), placed.width() + 14 + 28);
            break;
        case PaletteEdge::right:
            QCOMPARE(placed.right() + 1, content.width() - 14);
            QCOMPARE(canvas->insets().right(), placed.width() + 14 + 28);
            break;
        }
        // A column is centred on the canvas, which starts under the 40-high bar, and a row on the
        // full content width. Whole pixels can move either centre by one.
        if (isVertical(edge))
            QVERIFY(qAbs(placed.center().y() - canvas->geometry().center().y()) <= 1);
        else
            QVERIFY(qAbs(placed.center().x() - content.center().x()) <= 1);
    }

    void hiddenPaletteLeavesPlainInsets()
    {
        Settings::shared().setPaletteEdge(PaletteEdge::left);
        auto editor = shownEditor();
        QSignalSpy laidOut(editor.get(), &EditorWindowController::paletteLaidOut);
        // Hiding has to give back the space at the left too: the inset there drops from the
        // palette's width + 14 + 28 to the plain 28.
        editor->model()->setToolbarHidden(true);
        QVERIFY(laidOut.wait());
        settle();
        const CanvasView *canvas = editor->canvas();
        QCOMPARE(canvas->insets(),
                 QMarginsF(28, 18, 28, 22));
        QVERIFY(!hostedView(*editor, "palette")->isVisible());
    }

    void relayoutRunsOncePerRealChange()
    {
        auto editor = shownEditor();
        QSignalSpy laidOut(editor.get(), &EditorWindowController::paletteLaidOut);
        EditorModel *model = editor->model();
        model->setPaletteEdge(PaletteEdge::bottom); // the edge it has
        model->setToolbarHidden(false);             // the visibility it has
        settle();
        // settle() is used here instead of wait() because the expected result is no signal at all,
        // which wait() could only show by running into its timeout.
        QCOMPARE(laidOut.count(), 0);
        model->setPaletteEdge(PaletteEdge::top);
        model->setPaletteEdge(PaletteEdge::top);
        settle();
        QCOMPARE(laidOut.count(), 1);
        model->setToolbarHidden(true);
        model->setToolbarHidden(true);
        model->setPaletteEdge(PaletteEdge::right);
        settle();
        // One layout from before plus two new ones: hiding counts once although it is set twice,
        // and the change of edge counts although the palette is hidden. Two different changes made
        // before the event loop runs are therefore not merged into one layout.
        QCOMPARE(laidOut.count(), 3);
    }

    void dockingAtTheMouse_data()
    {
        QTest::addColumn<QPointF>("share");
        QTest::addColumn<PaletteEdge>("expected");
        QTest::addColumn<int>("layouts");
        // At (0.4, 0.5) the left edge is 0.4 of the width away and the others at least 0.5. In the
        // last row the bottom is 0.03 away, but the palette is already there, so neither signal
        // may fire.
        QTest::newRow("left of the centre") << QPointF(0.4, 0.5) << PaletteEdge::left << 1;
        QTest::newRow("near the top") << QPointF(0.5, 0.05) << PaletteEdge::top << 1;
        QTest::newRow("the edge it has: nothing") << QPointF(0.5, 0.97) << PaletteEdge::bottom << 0;
    }
    void dockingAtTheMouse()
    {
        QFETCH(QPointF, share);
        QFETCH(PaletteEdge, expected);
        QFETCH(int, layouts);
        auto editor = shownEditor();
        QWidget *content = editor->window()->findChild<QWidget *>("content");
        QSignalSpy laidOut(editor.get(), &EditorWindowController::paletteLaidOut);
        QSignalSpy edgeSet(editor->model(), &EditorModel::paletteEdgeChanged);
        // The shares become pixels of the real content widget, so the rows hold for whatever size
        // the window got. dockPaletteAtMouse() takes no position, which is why the cursor itself
        // is moved first.
        const QPoint at(qRound(share.x() * content->width()), qRound(share.y() * content->height()));
        QCursor::setPos(content->mapToGlobal(at));
        editor->dockPaletteAtMouse();
        settle();
        QCOMPARE(editor->model()->paletteEdge(), expected);
        QCOMPARE(edgeSet.count(), layouts);
        QCOMPARE(laidOut.count(), layouts);
    }

    void undoEndsTheTextBeingTypedFirst()
    {
        auto editor = shownEditor();
        InlineTextField *field = typeNewText(*editor, QStringLiteral("Hola"));
        QVERIFY(field);
        // The shortcut goes to the field, which has the keyboard while typing, so this covers the
        // editor's undo taking precedence over an undo within the field.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        settle();
        // The new text became a step and was undone at once; redo brings it back.
        QVERIFY(!editor->canvas()->findChild<InlineTextField *>());
        QVERIFY(editor->model()->doc().annotations.isEmpty());
        QCOMPARE(editor->model()->redoCount(), 1);
        QTest::keyClick(editor->canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(editor->model()->doc().annotations.size(), 1);
        QCOMPARE(editor->model()->doc().annotations.front().text, QStringLiteral("Hola"));
    }

    void redoLeavesTheTextFieldOpen()
    {
        auto editor = shownEditor();
        // Adding and undoing leaves one step to redo. The text typed next is not yet part of the
        // document, so that step is still available when the shortcut arrives.
        editor->model()->add(sampleRect());
        editor->model()->undo();
        InlineTextField *field = typeNewText(*editor, QStringLiteral("Hola"));
        QVERIFY(field);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        QCOMPARE(editor->model()->doc().annotations.size(), 1);
        QCOMPARE(editor->model()->doc().annotations.front().kind, AnnotationKind::rectangle);
        // The same field must still be there, not a new one: settle() has already run deferred
        // deletions, so a closed field would be gone from the canvas.
        QCOMPARE(editor->canvas()->findChild<InlineTextField *>(), field);
    }

    void copyPutsTheFinalImageOnTheClipboard()
    {
        auto editor = shownEditor(sampleShot(QSize(300, 200), 2));
        InlineTextField *field = typeNewText(*editor, QStringLiteral("Hola"));
        QVERIFY(field);
        editor->copy();
        // The text being typed is part of the copy.
        QCOMPARE(editor->model()->doc().annotations.size(), 1);
        const QImage copied = clipboardPng();
        QCOMPARE(copied.size(), QSize(300, 200));
        // Scale 2 is recorded as 2 * 72 = 144 dpi, which PNG stores per metre: 144 / 0.0254 = 5669
        // after rounding. The pixel size stays 300 x 200, as the scale only changes the
        // resolution.
        QCOMPARE(copied.dotsPerMeterX(), qRound(144 / 0.0254));
        // QImage equality also compares the formats, and a decoded PNG may have another one than
        // the rendered image, so both are converted first.
        QCOMPARE(copied.convertToFormat(QImage::Format_ARGB32),
                 editor->model()->renderFinal()->convertToFormat(QImage::Format_ARGB32));
        QCOMPARE(toastText(), QStringLiteral("Copiado al portapapeles"));
    }

    void failedCopySaysSo()
    {
        // An image that cannot be encoded: the clipboard keeps what it held.
        QVERIFY(!copyImageAndTell(QImage(), 1, QStringLiteral("Copiado al portapapeles"),
                                  QStringLiteral("doc.on.clipboard")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
        QCOMPARE(toastText(), QStringLiteral("No se pudo copiar la imagen"));
    }

    void quickSaveWritesIntoTheCaptureFolder()
    {
        // With the time fixed, quickSave() and the defaultFileName() call below build the same
        // name even when a second passes between them.
        Exporter::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 8, 7)); });
        auto editor = shownEditor(sampleShot(QSize(300, 200), 2));
        editor->model()->add(sampleRect());
        editor->quickSave();
        const QString path = m_folder.filePath(Exporter::defaultFileName(QStringLiteral("Notas")));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(300, 200));
        QCOMPARE(saved.dotsPerMeterX(), qRound(144 / 0.0254));
        // (100, 100) is the first point of sampleRect(), so the comparison is made where the
        // annotation was added.
        QCOMPARE(saved.pixel(100, 100), editor->model()->renderFinal()->pixel(100, 100));
        QCOMPARE(toastText(), QStringLiteral("Guardado en ") + QDir(m_folder.path()).dirName());
        // The clock belongs to Exporter as a whole, not to this editor, so the fixed time would
        // otherwise stay in force for later tests.
        Exporter::setClock({});
    }

    void saveAsAsksWhereThenWrites()
    {
        auto editor = shownEditor(sampleShot(QSize(300, 200), 2));
        editor->model()->add(sampleRect());
        editor->saveAs();
        // The dialog can be looked up right away, so saveAs() has to return while it is still
        // open; a blocking dialog would hang the test.
        auto *dialog = editor->window()->findChild<QFileDialog *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(dialog->selectedFiles().front().contains(QStringLiteral("Notas")));
        const QString path = m_folder.filePath(QStringLiteral("elegido.png"));
        dialog->selectFile(path);
        // QFileDialog::accept() is protected, so it is called by name through the meta-object. In
        // the same thread this runs directly, and the file must be complete when the call returns,
        // since the next line reads it.
        QMetaObject::invokeMethod(dialog, "accept");
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(300, 200));
        QCOMPARE(saved.dotsPerMeterX(), qRound(144 / 0.0254));
        QCOMPARE(saved.pixel(100, 100), editor->model()->renderFinal()->pixel(100, 100));
        QCOMPARE(toastText(), QStringLiteral("Guardado como elegido.png"));
    }

    void quickSaveFailureSaysWhy()
    {
        // Nothing can be created under /proc, not even by root, so the save fails whoever runs the
        // test.
        Settings::shared().setSaveFolder(QStringLiteral("/proc/vantrope-no-folder"));
        auto editor = shownEditor();
        editor->quickSave();
        // The reason after the prefix may depend on the system, so only the prefix is checked and
        // the full text is printed on failure.
        QVERIFY2(toastText().startsWith(QStringLiteral("No se pudo guardar: ")), qPrintable(toastText()));
    }

    void insertedImagesTakeTheirFilesResolution_data()
    {
        QTest::addColumn<std::optional<qreal>>("dpi");
        QTest::addColumn<QSizeF>("expected");
        // A 200 x 100 picture into a capture at scale 2.
        QTest::newRow("no resolution") << std::optional<qreal>() << QSizeF(400, 200);
        QTest::newRow("72 dpi") << std::optional<qreal>(72) << QSizeF(400, 200);
        QTest::newRow("144 dpi") << std::optional<qreal>(144) << QSizeF(200, 100);
        // The file's resolution divided by 72 acts as a whole-number scale: 300 / 72 = 4.17 counts
        // as 4, giving 200 / 4 * 2 = 100 wide. The absurd value is limited to 8, giving 200 / 8 *
        // 2 = 50. A picture without a resolution counts as scale 1.
        QTest::newRow("300 dpi") << std::optional<qreal>(300) << QSizeF(100, 50);
        QTest::newRow("absurd") << std::optional<qreal>(7200000) << QSizeF(50, 25);
    }
    void insertedImagesTakeTheirFilesResolution()
    {
        QFETCH(std::optional<qreal>, dpi);
        QFETCH(QSizeF, expected);
        auto editor = shownEditor(sampleShot(QSize(2000, 1400), 2));
        editor->insertImageFiles({QUrl::fromLocalFile(writePicture(QSize(200, 100), dpi))});
        // Held by reference, so that the retried comparison sees the list grow when the picture
        // arrives after insertImageFiles() has returned.
        const QList<Annotation> &annotations = editor->model()->doc().annotations;
        QTRY_COMPARE(annotations.size(), 1);
        QCOMPARE(annotations.front().rect().size(), expected);
    }

    void insertedImagesCascadeAndSkipUnreadableFiles()
    {
        auto editor = shownEditor(sampleShot(QSize(2000, 1400), 2));
        const QPointF c = editor->canvas()->visibleImageCenter();
        QTemporaryFile corrupt(m_folder.path() + "/XXXXXX.png");
        QVERIFY(corrupt.open());
        // A PNG signature followed by plain text: the name and first bytes promise an image, but
        // decoding has to fail.
        corrupt.write("\x89PNG\r\n\x1a\n not really");
        corrupt.close();
        editor->insertImageFiles({QUrl::fromLocalFile(writePicture(QSize(40, 40))), QUrl::fromLocalFile(corrupt.fileName()),
                                  QUrl::fromLocalFile(QStringLiteral(HEIC_FIXTURE)),
                                  QUrl::fromLocalFile(m_folder.filePath("missing.png"))});
        const QList<Annotation> &annotations = editor->model()->doc().annotations;
        QTRY_COMPARE(annotations.size(), 2);
        QCOMPARE(annotations[0].rect().center(), c);
        // The second inserted picture is one step of 48 away, although it is third in the list of
        // files. A file that cannot be read uses up no step; otherwise the offset would be 96.
        QCOMPARE(annotations[1].rect().center(), c + QPointF(48, 48));
        // The HEIC picture, 48 x 32 pixels of no recorded resolution, at the capture's scale 2.
        QCOMPARE(annotations[1].rect().size(), QSizeF(96, 64));
        // Each inserted picture is an undo step of its own, and the failed files leave none.
        QCOMPARE(editor->model()->undoCount(), 2);
        QVERIFY(editor->canvas()->hasFocus());
        QCOMPARE(toastText(), QStringLiteral("No se pudo abrir la imagen"));
    }

    void insertDialogAsksForImages()
    {
        auto editor = shownEditor();
        editor->editorInsertImage();
        auto *dialog = editor->window()->findChild<QFileDialog *>();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Agregar"));
        QVERIFY(dialog->nameFilters().front().contains("*.heic"));
        dialog->reject();
        settle();
        QVERIFY(editor->model()->doc().annotations.isEmpty());
    }

    void closing_data()
    {
        QTest::addColumn<bool>("autoCopy");
        QTest::addColumn<int>("edit"); // 0 none, 1 an annotation, 2 only a text being typed
        QTest::addColumn<bool>("copied");
        QTest::newRow("edited, auto-copy on") << true << 1 << true;
        QTest::newRow("unedited, auto-copy on") << true << 0 << false;
        QTest::newRow("edited, auto-copy off") << false << 1 << false;
        QTest::newRow("unedited, auto-copy off") << false << 0 << false;
        // Text still in the field counts as an edit although no annotation exists yet, so closing
        // has to end the typing before it decides whether to copy.
        QTest::newRow("only a text being typed, auto-copy on") << true << 2 << true;
    }
    void closing()
    {
        QFETCH(bool, autoCopy);
        QFETCH(int, edit);
        QFETCH(bool, copied);
        Settings::shared().setAutoCopy(autoCopy);
        auto editor = shownEditor();
        if (edit == 1)
            editor->model()->add(sampleRect());
        if (edit == 2)
            QVERIFY(typeNewText(*editor, QStringLiteral("Hola")));
        int closed = 0;
        // Ownership leaves the unique_ptr because onClose disposes of the controller itself;
        // keeping both would delete it twice. deleteLater() is used since onClose runs while the
        // window is still handling its close.
        EditorWindowController *raw = editor.release();
        raw->onClose = [&closed, raw] {
            ++closed;
            raw->deleteLater();
        };
        QPointer<EditorWindowController> alive(raw);
        raw->window()->close();
        QCOMPARE(closed, 1);
        if (copied) {
            QVERIFY(!clipboardPng().isNull());
            QCOMPARE(toastText(), QStringLiteral("Copiada con tus anotaciones"));
        } else {
            // Without a copy the marker text from init() must survive and no toast may appear.
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("antes"));
            QCOMPARE(toastText(), QString());
        }
        // deleteLater() only posts an event; settle() sends those deletions explicitly, after
        // which the QPointer becomes null.
        settle();
        QVERIFY(!alive);
    }

    // The beautify popover and the arrow colour chooser belong to the window: closing the
    // window while one is open takes it along, and nothing reaches the deleted editor.
    void closingWithAPopoverOpen_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::newRow("beautify") << QStringLiteral("Embellecer: fondo con degradado, esquinas y sombra");
        QTest::newRow("arrow colour") << QStringLiteral("Color de la flecha");
    }
    void closingWithAPopoverOpen()
    {
        QFETCH(QString, anchor);
        auto editor = shownEditor();
        // The arrow colour button has to be on screen before it can be clicked, so the arrow tool
        // is chosen first; the beautify row works with the same tool.
        editor->model()->setTool(Tool::arrow);
        settle();
        QAbstractButton *button = nullptr;
        for (QAbstractButton *b : editor->window()->findChildren<QAbstractButton *>()) {
            if (b->toolTip() == anchor)
                button = b;
        }
        QVERIFY(button);
        // The click goes to the native window at the button's mapped position, not straight to the
        // widget, so Qt picks the receiver as for a real click and a covered button would not get
        // it.
        QTest::mouseClick(editor->window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(editor->window(), button->rect().center()));
        QPointer<Popover> popover = button->findChild<Popover *>();
        QVERIFY(popover);
        QVERIFY(popover->isVisible());

        EditorWindowController *raw = editor.release();
        raw->onClose = [raw] { raw->deleteLater(); };
        QPointer<EditorWindowController> alive(raw);
        raw->window()->close();
        settle();
        QVERIFY(!alive);
        // The popover hangs below the button in the object tree, so it has to be destroyed
        // together with the window.
        QVERIFY(!popover);
    }

    void textRecognitionAfterTheEditorClosed()
    {
        auto editor = shownEditor(sampleShot(QSize(200, 120)));
        // Recognition is started and the editor destroyed at once, so the result has to reach the
        // user without it. The sample holds only plain bars and no letters, hence the message that
        // no text was found; the long timeout leaves room for slow recognition.
        editor->extractText();
        editor.reset();
        QTRY_COMPARE_WITH_TIMEOUT(toastText(), QStringLiteral("No se encontró texto"), 20000);
    }

private:
    QString writePicture(QSize size, std::optional<qreal> dpi = std::nullopt)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        if (dpi) {
            // Image files store dots per metre and an inch is 0.0254 m: 72 dpi becomes 2835 after
            // rounding.
            image.setDotsPerMeterX(qRound(*dpi / 0.0254));
            image.setDotsPerMeterY(qRound(*dpi / 0.0254));
        }
        // The counter gives every picture its own name, as the folder is shared by all tests of
        // the run.
        const QString path = m_folder.filePath(QStringLiteral("picture-%1.png").arg(m_pictures++));
        // Encoded into memory first, so that the resolution chunk can be cut out before anything
        // reaches the disk.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "png");
        // Qt always records a resolution; a file without one has no pHYs chunk at all.
        if (!dpi)
            png = withoutChunk(png, "pHYs");
        // The local QFile is closed when the function returns, so the content is written out
        // before the caller opens the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
            qWarning("could not write %s", qPrintable(path));
        return path;
    }

    // Serves as the save folder as well as the place for the pictures; it is removed from disk
    // when the test object is destroyed at the end of main().
    QTemporaryDir m_folder;
    int m_pictures = 0;
};

// Written out instead of using QTEST_MAIN, because the displays and the animation switch must be
// set before the QApplication exists. The three displays lie side by side, at x 0, 1440 and 4000,
// so each point belongs to one display at most, and pointAtScreen() finds them by these names.
int main(int argc, char **argv)
{
    useEditorTestSetup(R"({"screens":[
        {"name":"laptop","x":0,"y":0,"width":1440,"height":900,"dpr":1},
        {"name":"desk","x":1440,"y":0,"width":2560,"height":1400,"dpr":1},
        {"name":"full","x":4000,"y":0,"width":1920,"height":1080,"dpr":1}]})");
    QApplication app(argc, argv);
    EditorWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorWindowTest.moc"
