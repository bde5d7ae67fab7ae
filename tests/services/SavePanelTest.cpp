/*
 * Drives the save panel through real Qt dialogs and checks the name offered, the file written and
 * the toast shown. A test queues its answer before it calls Exporter::savePanel(), and the answer
 * runs from the event loop while the panel is up. The clock is fixed for the whole run, so offered
 * names can be compared exactly.
 */
#include "../PrivateHome.h"
#include "ReadOnlyFolder.h"
#include "services/Exporter.h"

#include "../capture/ToastText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

const PrivateHome privateHome;

namespace {

QImage sampleImage()
{
    QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(10, 130, 250));
    return image;
}

QFileDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

QMessageBox* openQuestion()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Answers the dialog once it shows: checks what it offers, then picks `path`.
void answerWith(const QString& path, QString* offered)
{
    // Queue this before opening the panel. `offered` is written from the event loop, so it has to
    // outlive the answer.
    QTimer::singleShot(0, [path, offered] {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        *offered = dialog->selectedFiles().value(0);
        dialog->selectFile(path);
        // QFileDialog::accept() is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

class SavePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This moment appears in the offered names as "2024-03-05 a las 09.07.02".
        Exporter::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
    }

    void savesChosenFile()
    {
        const QString folder = captures();
        QString offered;
        answerWith(folder + "/mía.png", &offered);
        // The third argument leaves the pixels alone: with 2 the file still measures 30 by 20.
        Exporter::savePanel(captures(), sampleImage(), 2, QStringLiteral("Notas"), nullptr);
        QCOMPARE(offered, folder + "/Vantrope Notas 2024-03-05 a las 09.07.02.png");
        QCOMPARE(QImage(folder + "/mía.png").size(), QSize(30, 20));
        QCOMPARE(toastText(), QStringLiteral("Guardado como mía.png"));
    }

    // The dialog offers PNG alone: a typed name that does not end in ".png" gets it, also when
    // the name has a dot of its own, which Qt's default suffix would leave alone.
    void typedNameBecomesAPng_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("dot in the name") << "captura.v2" << "captura.v2.png";
        QTest::newRow("time in the name") << "Reunión 09.07" << "Reunión 09.07.png";
        QTest::newRow("another extension") << "foto.jpg" << "foto.jpg.png";
        // The ending is matched without regard to case, so this name counts as a PNG and stays as
        // typed.
        QTest::newRow("upper-case extension") << "FOTO.PNG" << "FOTO.PNG";
    }

    void typedNameBecomesAPng()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        const QDir folder(captures());
        QString offered;
        answerWith(folder.filePath(typed), &offered);
        Exporter::savePanel(captures(), sampleImage(), 1, {}, nullptr);
        QCOMPARE(QImage(folder.filePath(saved)).size(), QSize(30, 20));
        // "captura.v2" must not exist beside "captura.v2.png"; "FOTO.PNG" is both names at once,
        // so there it must exist.
        QCOMPARE(QFile::exists(folder.filePath(typed)), typed == saved);
        QCOMPARE(toastText(), QStringLiteral("Guardado como ") + saved);
    }

    // The added extension is in place before the dialog asks about replacing: refusing keeps
    // the existing PNG.
    void typedNameAsksBeforeReplacingItsPng()
    {
        const QDir folder(captures());
        QFile existing(folder.filePath("acta.v2.png"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("antes");
        existing.close();
        bool asked = false;
        QTimer::singleShot(0, [&folder, &asked] {
            QFileDialog* dialog = nullptr;
            QTRY_VERIFY((dialog = openDialog()));
            // Queued before accept(), because the question about replacing holds up that call
            // until it is answered.
            QTimer::singleShot(0, [dialog, &asked] {
                QMessageBox* question = nullptr;
                QTRY_VERIFY((question = openQuestion()));
                asked = true;
                question->button(QMessageBox::No)->click();
                // Refusing to replace leaves the file dialog open; it is closed afterwards so that
                // savePanel() can return.
                QTimer::singleShot(0, dialog, &QFileDialog::reject);
            });
            dialog->selectFile(folder.filePath("acta.v2"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Exporter::savePanel(captures(), sampleImage(), 1, {}, nullptr);
        QVERIFY(asked);
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("antes"));
        QVERIFY(!QFile::exists(folder.filePath("acta.v2")));
    }

    void sheetOfWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = privateHome.filePath("Capturas/ventana.png");
        QString offered;
        answerWith(path, &offered);
        Exporter::savePanel(captures(), sampleImage(), 1, {}, &window);
        // With a parent window the file is waited for, so the test does not depend on savePanel()
        // returning after the answer.
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(offered, privateHome.filePath("Capturas/Vantrope 2024-03-05 a las 09.07.02.png"));
    }

    void failureToast()
    {
        QTemporaryDir dir;
        // Declared after `dir`, so it is destroyed first and the folder is writable again when
        // QTemporaryDir deletes it.
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.locked())
            QSKIP("cannot make a folder read-only here");
        QString offered;
        answerWith(dir.filePath("x.png"), &offered);
        Exporter::savePanel(captures(), sampleImage(), 1, {}, nullptr);
        QVERIFY(toastText().startsWith(QStringLiteral("No se pudo guardar: ")));
        QVERIFY2(toastText().endsWith(QStringLiteral(": no tienes permiso")), qPrintable(toastText()));
        QVERIFY(!QFile::exists(dir.filePath("x.png")));
    }

private:
    // The capture folder the panel is given.
    QString captures() const { return privateHome.filePath("Capturas"); }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code is included after it.
QTEST_MAIN(SavePanelTest)
#include "SavePanelTest.moc"
