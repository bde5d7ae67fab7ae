#include "services/Exporter.h"

#include "document/PixelScale.h"
#include "document/Renderer.h"
#include "platform/file/AtomicFile.h"
#include "platform/file/FileError.h"
#include "services/HUD.h"
#include "services/PngEncoder.h"
#include "services/Settings.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <filesystem>
#include <system_error>
#include <utility>

#include <unistd.h>

namespace {

const QString kPng = QStringLiteral(".png");
const QString kPrefix = QStringLiteral("Vantrope");
const QString kEncodingFailed = QStringLiteral("No se pudo codificar el PNG.");
constexpr qsizetype kTitleCharacters = 60;
// A name must fit the 255 bytes that Linux file systems allow, with room for the " (n)" a quick
// save puts before every ".png" (n of up to six digits).
constexpr qsizetype kNameMaxBytes = 255;
constexpr qsizetype kNumberBytes = 9;

Exporter::Clock& stampClock()
{
    static Exporter::Clock current;
    return current;
}

QString stamp()
{
    const QDateTime now = stampClock() ? stampClock()() : QDateTime::currentDateTime();
    return QLocale(QStringLiteral("es_ES")).toString(now, u"yyyy-MM-dd 'a las' HH.mm.ss");
}

bool isSpaceOrTab(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimmedSpacesAndTabs(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

bool isGraphemeBoundary(const QString& text, qsizetype position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

QString cleanedTitle(QString title)
{
    title.replace(u'/', u'-').replace(u':', u'-');
    // Titles come from other programs' windows: a NUL would cut the name short when it reaches
    // the file system, and other control characters make names nobody can type.
    for (QChar& c : title) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    title = title.trimmed();
    const qsizetype word = kPrefix.size();
    if (title.toLower().startsWith(kPrefix.toLower()) && isGraphemeBoundary(title, word))
        title = trimmedSpacesAndTabs(title.mid(word));
    return title;
}

// The title's first 60 user-perceived characters, fewer when the whole name would not fit
// in a file name once numbered.
QString fittedTitle(const QString& title, qsizetype fixedBytes)
{
    const auto fits = [fixedBytes](QStringView head) {
        const qsizetype numbers = head.count(kPng) + 1;
        return fixedBytes + head.toUtf8().size() + numbers * kNumberBytes <= kNameMaxBytes;
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    qsizetype cut = 0;
    for (qsizetype count = 0; count < kTitleCharacters; ++count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || !fits(QStringView(title).left(next)))
            break;
        cut = next;
    }
    return title.left(cut);
}

// 72 dpi per unit of pixel scale, kept within the range a document may have.
int dotsPerMetre(qreal pixelScale)
{
    return qRound(72.0 * PixelScale::sane(pixelScale) / 0.0254);
}

QString numberedName(const QString& name, int number)
{
    return QString(name).replace(kPng, QStringLiteral(" (%1)%2").arg(number).arg(kPng));
}

// Creates a folder and its parents; the file system's message when it cannot.
bool makeFolder(const QString& folder, QString* error)
{
    std::error_code code;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), code);
    if (!code)
        return true;
    if (error)
        *error = FileError::reason(code.value());
    return false;
}

// Only an absolute path is a folder the user chose; anything else would land wherever the
// program happened to start.
QString captureFolder(const QString& folder)
{
    return QDir::isAbsolutePath(folder) ? folder : Settings::defaultFolder();
}

// A folder only this user can enter: the runtime folder the session gives us, else one of our
// own in the shared temporary folder, refused when someone else made it first.
std::optional<QString> privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = QDir::isAbsolutePath(runtime)
        ? runtime + QStringLiteral("/Vantrope")
        : QDir::tempPath() + QStringLiteral("/Vantrope-%1").arg(getuid());
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    constexpr auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QDir().mkdir(folder, ownerOnly);
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != getuid())
        return std::nullopt;
    if ((info.permissions() & others) && !QFile::setPermissions(folder, ownerOnly))
        return std::nullopt;
    return folder;
}

// The temporary files of this run, removed when the program quits.
void keepUntilQuit(const QString& file)
{
    static QStringList kept;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || kept.contains(file))
        return;
    if (kept.isEmpty()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
            for (const QString& path : std::exchange(kept, {}))
                QFile::remove(path);
        });
    }
    kept.append(file);
}

// A save dialog that only ever answers with a PNG file. Qt adds its default suffix only to names
// without any dot, so "Reunión 09.07" or "foto.jpg" would be written as PNG data under another
// name; the extension goes on before the dialog asks about replacing an existing file.
class PngSaveDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        if (!chosen.isEmpty() && !QFileInfo(chosen).isDir() && !chosen.endsWith(kPng, Qt::CaseInsensitive))
            selectFile(chosen + kPng);
        QFileDialog::accept();
    }
};

} // namespace

namespace Exporter {

void setClock(Clock clock) { stampClock() = std::move(clock); }

std::optional<QImage> render(const Document& document, const BeautifySettings& beautify, EffectCache& cache)
{
    // Whole pixels, truncated; QImage refuses sizes past what it can address.
    const QSizeF size = Renderer::compositionSize(document, beautify);
    if (!(size.width() >= 1 && size.height() >= 1 && size.width() < 1 << 20 && size.height() < 1 << 20))
        return std::nullopt;
    QImage image(int(size.width()), int(size.height()), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.setColorSpace(QColorSpace::SRgb);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Renderer::draw(document, beautify, cache, painter);
    return image;
}

QImage withResolution(const QImage& image, qreal pixelScale)
{
    // Qt would otherwise record 96 dpi.
    QImage tagged = image;
    tagged.setDotsPerMeterX(dotsPerMetre(pixelScale));
    tagged.setDotsPerMeterY(dotsPerMetre(pixelScale));
    return tagged;
}

std::optional<QByteArray> pngData(const QImage& image, qreal pixelScale)
{
    // Tagging the image itself would copy every pixel of a shared one.
    return PngEncoder::encode(image, dotsPerMetre(pixelScale));
}

bool write(const QImage& image, qreal pixelScale, const QString& path, QString* error)
{
    const std::optional<QByteArray> data = pngData(image, pixelScale);
    if (!data) {
        if (error)
            *error = kEncodingFailed;
        return false;
    }
    return AtomicFile::replace(path, *data, error);
}

QString defaultFileName(const std::optional<QString>& title)
{
    const QString time = stamp();
    const QString cleaned = title ? cleanedTitle(*title) : QString();
    if (cleaned.isEmpty())
        return kPrefix + u' ' + time + kPng;
    const qsizetype fixedBytes = (kPrefix + u' ' + u' ' + time + kPng).toUtf8().size();
    const QString kept = fittedTitle(cleaned, fixedBytes);
    return kPrefix + u' ' + kept + u' ' + time + kPng;
}

std::optional<QString> quickSave(const QString& folder, const QImage& image, qreal pixelScale,
                                 const std::optional<QString>& title, QString* error)
{
    const std::optional<QByteArray> data = pngData(image, pixelScale);
    if (!data) {
        if (error)
            *error = kEncodingFailed;
        return std::nullopt;
    }
    return quickSave(folder, *data, title, error);
}

std::optional<QString> quickSave(const QString& folder, const QByteArray& png, const std::optional<QString>& title,
                                 QString* error)
{
    const QString usable = captureFolder(folder);
    if (!makeFolder(usable, error))
        return std::nullopt;
    const QDir dir(usable);
    QString target = dir.filePath(defaultFileName(title));
    for (int number = 2; QFileInfo::exists(target); ++number)
        target = dir.filePath(numberedName(defaultFileName(title), number));
    if (!AtomicFile::replace(target, png, error))
        return std::nullopt;
    return target;
}

void savePanel(const QString& folder, const QImage& image, qreal pixelScale, const std::optional<QString>& title,
               QWidget* window)
{
    const QString usable = captureFolder(folder);
    makeFolder(usable, nullptr);
    auto* dialog = new PngSaveDialog(window, QStringLiteral("Guardar"), usable);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(QStringLiteral("Imagen PNG (*.png)"));
    dialog->setDefaultSuffix(QStringLiteral("png"));
    dialog->selectFile(QDir(usable).filePath(defaultFileName(title)));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [image, pixelScale](const QString& path) {
        QString error;
        if (write(image, pixelScale, path, &error))
            HUD::show(QStringLiteral("Guardado como ") + QFileInfo(path).fileName(), QStringLiteral("checkmark.circle.fill"));
        else
            HUD::show(QStringLiteral("No se pudo guardar: ") + error, QStringLiteral("xmark.octagon"));
    });
    if (window) {
        dialog->open();
    } else {
        dialog->exec();
    }
}

std::optional<QString> temporaryFile(const QImage& image, qreal pixelScale,
                                     const std::optional<QString>& title)
{
    const std::optional<QString> folder = privateFolder();
    if (!folder)
        return std::nullopt;
    const QString target = QDir(*folder).filePath(defaultFileName(title));
    if (!write(image, pixelScale, target))
        return std::nullopt;
    keepUntilQuit(target);
    return target;
}

void clearTemporaryFolder()
{
    const std::optional<QString> folder = privateFolder();
    if (!folder)
        return;
    const QDir dir(*folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace Exporter
