#include "ReadOnlyFolder.h"
#include "services/Exporter.h"
#include "services/Settings.h"

#include "../capture/ToastText.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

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

// Answers the dialog once it shows: checks what it offers, then picks `path`.
void answerWith(const QString& path, QString* offered)
{
    QTimer::singleShot(0, [path, offered] {
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog()));
        *offered = dialog->selectedFiles().value(0);
        dialog->selectFile(path);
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
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
        Settings::shared().setSaveFolder(m_home.filePath("Capturas"));
        Exporter::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2)); });
    }

    void savesChosenFile()
    {
        const QString folder = m_home.filePath("Capturas");
        QString offered;
        answerWith(folder + "/mía.png", &offered);
        Exporter::savePanel(sampleImage(), 2, QStringLiteral("Notas"), nullptr);
        QCOMPARE(offered, folder + "/Vantrope Notas 2024-03-05 a las 09.07.02.png");
        QCOMPARE(QImage(folder + "/mía.png").size(), QSize(30, 20));
        QCOMPARE(toastText(), QStringLiteral("Guardado como mía.png"));
    }

    void sheetOfWindow()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString path = m_home.filePath("Capturas/ventana.png");
        QString offered;
        answerWith(path, &offered);
        Exporter::savePanel(sampleImage(), 1, {}, &window);
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(offered, m_home.filePath("Capturas/Vantrope 2024-03-05 a las 09.07.02.png"));
    }

    void failureToast()
    {
        QTemporaryDir dir;
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.locked())
            QSKIP("cannot make a folder read-only here");
        QString offered;
        answerWith(dir.filePath("x.png"), &offered);
        Exporter::savePanel(sampleImage(), 1, {}, nullptr);
        QVERIFY(toastText().startsWith(QStringLiteral("No se pudo guardar: ")));
        QVERIFY(toastText().endsWith(qt_error_string(EACCES)) || toastText().endsWith(qt_error_string(EPERM)));
        QVERIFY(!QFile::exists(dir.filePath("x.png")));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(SavePanelTest)
#include "SavePanelTest.moc"
