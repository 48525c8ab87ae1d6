// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: contents, back, and links that never leave the help.
#include "helpwindow.h"

#include "platform/cardlib.h"
#include "platform/files.h"
#include "resources.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPushButton>
#include <QStringConverter>
#include <QTextBrowser>
#include <QTextObjectInterface>
#include <QVBoxLayout>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <unistd.h>

namespace {

// What one help page may hold and load. Our pages are a few kilobytes with a
// few hundred elements; a page within these limits lays out in about half a
// second at most. Measured on Qt 6.4 and 6.8 alike: each table around a cell
// doubles its layout time (16 tables inside each other take 1 to 2 s), 3,000
// crash the layout and 30,000 never finish; 30,000 nested blocks take 15 s.
constexpr qint64 kPageMax = 1 << 20;            // bytes of a page
constexpr qint64 kResourceMax = 4 << 20;        // bytes of one image or style sheet
constexpr qint64 kLoadMax = 16 << 20;           // bytes of all that one page loads
constexpr int kDepthMax = 100;                  // elements inside each other
constexpr qint64 kWeightMax = 20000;            // elements, each doubled per table around it
constexpr qint64 kStyleWorkMax = 16 << 20;      // elements times bytes of style sheets
constexpr int kImageSideMax = 4096;             // pixels
constexpr qint64 kPixelsMax = 32 * 1024 * 1024; // pixels of all images of a page

bool Is(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (name == n)
            return true;
    return false;
}

// The elements that an element of the name closes when they are open right
// around it, as HTML leaves their end tags out.
bool ClosedBy(std::string_view open, std::string_view name) {
    if (open == "p")
        return Is(name, {"p",     "li", "dt",  "dd",         "tr",     "td",    "th",    "div",
                         "table", "ul", "ol",  "dl",         "h1",     "h2",    "h3",    "h4",
                         "h5",    "h6", "pre", "blockquote", "center", "thead", "tbody", "tfoot"});
    if (Is(open, {"li"}))
        return name == "li";
    if (Is(open, {"dt", "dd"}))
        return Is(name, {"dt", "dd"});
    if (Is(open, {"td", "th"}))
        return Is(name, {"td", "th", "tr", "thead", "tbody", "tfoot"});
    if (open == "tr")
        return Is(name, {"tr", "thead", "tbody", "tfoot"});
    if (Is(open, {"thead", "tbody", "tfoot"}))
        return Is(name, {"thead", "tbody", "tfoot"});
    if (open == "option")
        return name == "option";
    return false;
}

// The page of a help context, relative to the help folder.
const char* TopicOf(DWORD dwContext) {
    // Help contexts and menu command ids share this table. The part after # names a place within
    // commands.html. An id with no case, such as the one the Contents button passes, gets the
    // index page.
    switch (dwContext) {
    case HELPCTX_HOWTOPLAY:
    case ID_HELP_HOWTOPLAY:
        return "howtoplay.html";
    case HELPCTX_USINGHELP:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
        return "usinghelp.html";
    case ID_GAME_NEW:
        return "commands.html#new";
    case ID_GAME_STATISTICS:
        return "commands.html#statistics";
    case ID_APP_EXIT:
        return "commands.html#exit";
    case ID_OPTIONS_DECK:
        return "commands.html#deck";
    case ID_OPTIONS_RESETSTATISTICS:
        return "commands.html#reset";
    default:
        return "index.html";
    }
}

// A page's images drawn from what the browser loaded for them and from
// nothing else: Qt's own handler also reads a file of the name as written,
// and looks for its @2x form beside it, wherever that is.
class CHelpImages : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* pDoc, int, const QTextFormat& format) override {
        const QTextImageFormat f = format.toImageFormat();
        const QSizeF image = Image(pDoc, f).deviceIndependentSize();
        QSizeF size(f.hasProperty(QTextFormat::ImageWidth) ? f.width() : image.width(),
                    f.hasProperty(QTextFormat::ImageHeight) ? f.height() : image.height());
        if (f.hasProperty(QTextFormat::ImageWidth) != f.hasProperty(QTextFormat::ImageHeight) &&
            image.width() > 0 && image.height() > 0) {
            if (f.hasProperty(QTextFormat::ImageWidth))
                size.setHeight(f.width() * image.height() / image.width());
            else
                size.setWidth(f.height() * image.width() / image.height());
        }
        if (const QPaintDevice* pDevice = pDoc->documentLayout()->paintDevice())
            size *= pDevice->logicalDpiY() / 96.0;
        return size;
    }
    void drawObject(QPainter* p, const QRectF& rect, QTextDocument* pDoc, int,
                    const QTextFormat& format) override {
        const QImage image = Image(pDoc, format.toImageFormat());
        if (!image.isNull())
            p->drawImage(rect, image);
    }

private:
    static QImage Image(QTextDocument* pDoc, const QTextImageFormat& f) {
        const QVariant data = pDoc->resource(QTextDocument::ImageResource, QUrl(f.name()));
        return data.userType() == QMetaType::QImage ? data.value<QImage>() : QImage();
    }
};

// The help's browser. Everything a page loads, the page itself, its images,
// its style sheets, comes through LoadResource from a regular file inside the
// help folder (or from the built-in pages), within the limits above; what is
// refused loads as nothing, and a page refused shows the built-in one.
class CHelpBrowser : public QTextBrowser {
public:
    explicit CHelpBrowser(const QUrl& base) : m_base(base) {
        if (base.isLocalFile()) {
            char real[PATH_MAX];
            if (realpath(QFile::encodeName(base.toLocalFile()).constData(), real))
                m_folder = real;
        }
        document()->documentLayout()->registerHandler(QTextFormat::ImageObject,
                                                      new CHelpImages(this));
    }

    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = source().resolved(name).adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
        if (type == QTextDocument::ImageResource)
            return LoadImage(url);
        if (type == QTextDocument::StyleSheetResource) {
            const std::optional<QByteArray> css = Read(url, kResourceMax);
            if (!css ||
                (m_styleBytes + css->size()) * std::max<qint64>(1, m_elements) > kStyleWorkMax)
                return QString();
            m_styleBytes += css->size();
            return QString::fromUtf8(*css);
        }
        return LoadPage(url);
    }

private:
    // Where a URL lies in the help folder, or in the built-in pages; nullopt
    // for anything else.
    std::optional<QString> Relative(const QUrl& url) const {
        const QString builtIn = QStringLiteral("/help/");
        if (url.scheme() == QLatin1String("qrc") && url.path().startsWith(builtIn))
            return url.path().mid(builtIn.size());
        const QString folder = m_base.toLocalFile();
        if (!m_folder.empty() && url.isLocalFile() && url.host().isEmpty() &&
            url.toLocalFile().startsWith(folder))
            return url.toLocalFile().mid(folder.size());
        return std::nullopt;
    }

    // The bytes of a file that a page may load, at most max of them.
    std::optional<QByteArray> Read(const QUrl& url, qint64 max) {
        const std::optional<QString> relative = Relative(url);
        if (!relative)
            return std::nullopt;
        QByteArray data;
        if (url.scheme() == QLatin1String("qrc")) {
            QFile f(QStringLiteral(":/help/") + *relative);
            if (!f.open(QIODevice::ReadOnly) || f.size() > max)
                return std::nullopt;
            data = f.readAll();
        } else {
            const std::string path =
                PathInside(m_folder, QFile::encodeName(*relative).toStdString());
            const int fd = path.empty() ? -1 : OpenRegularFile(path, false);
            std::vector<uint8_t> bytes;
            const bool ok = fd >= 0 && ReadRegularFd(fd, size_t(max), &bytes);
            if (fd >= 0)
                ::close(fd);
            if (!ok || qint64(bytes.size()) > max)
                return std::nullopt;
            data = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }
        if (m_loaded + data.size() > kLoadMax)
            return std::nullopt;
        m_loaded += data.size();
        return data;
    }

    QString LoadPage(const QUrl& url) {
        m_loaded = m_pixels = 0;
        std::optional<QByteArray> page = Read(url, kPageMax);
        if (!page || !PageFits(*page, &m_elements, &m_styleBytes)) {
            // The built-in page of the same name, or its contents page.
            const std::optional<QString> relative = Relative(url);
            QFile f(QStringLiteral(":/help/") +
                    (relative && QFile::exists(QStringLiteral(":/help/") + *relative)
                         ? *relative
                         : QStringLiteral("index.html")));
            page = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            PageFits(*page, &m_elements, &m_styleBytes);
        }
        const auto encoding = QStringConverter::encodingForHtml(*page);
        return QStringDecoder(encoding.value_or(QStringConverter::Utf8))(*page);
    }

    QImage LoadImage(const QUrl& url) {
        // What is refused is drawn as nothing.
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        const std::optional<QByteArray> data = Read(url, kResourceMax);
        if (!data)
            return none;
        QBuffer buffer;
        buffer.setData(*data);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || size.width() > kImageSideMax || size.height() > kImageSideMax ||
            m_pixels + qint64(size.width()) * size.height() > kPixelsMax)
            return none;
        m_pixels += qint64(size.width()) * size.height();
        const QImage image = reader.read();
        return image.isNull() ? none : image;
    }

    QUrl m_base;
    std::string m_folder; // the help folder, its links resolved; empty for the built-in pages
    qint64 m_loaded = 0, m_pixels = 0, m_elements = 0, m_styleBytes = 0; // of the page shown
};

} // namespace

bool PageFits(const QByteArray& html, qint64* pElements, qint64* pStyleBytes) {
    const std::string_view text(html.constData(), size_t(html.size()));
    std::vector<std::string> open; // the elements open around the scan
    int tables = 0;
    qint64 weight = 0, elements = 0, styleBytes = 0;
    auto close = [&](size_t keep) {
        for (; open.size() > keep; open.pop_back())
            tables -= open.back() == "table";
    };
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.starts_with("<!--")) {
            const size_t end = text.find("-->", at + 4);
            at = end == std::string_view::npos ? text.size() : end + 3;
            continue;
        }
        const bool end = rest.size() > 1 && rest[1] == '/';
        size_t i = at + 1 + end;
        std::string name;
        for (; i < text.size() && (std::isalnum(uint8_t(text[i])) != 0); ++i)
            name += char(std::tolower(uint8_t(text[i])));
        // The rest of the tag, quoted values and all.
        char quote = 0;
        for (; i < text.size() && (quote || text[i] != '>'); ++i)
            if (quote ? text[i] == quote : (text[i] == '"' || text[i] == '\''))
                quote = quote ? 0 : text[i];
        const bool selfClosing = i > at && i < text.size() && text[i - 1] == '/';
        at = i;
        if (name.empty() || !std::isalpha(uint8_t(name[0])))
            continue;
        if (end) {
            for (size_t k = open.size(); k > 0; --k)
                if (open[k - 1] == name) {
                    close(k - 1);
                    break;
                }
            continue;
        }
        ++elements;
        weight += qint64(1) << std::min(tables, 30);
        if (weight > kWeightMax)
            return false;
        if (Is(name, {"style", "script"})) {
            // Text up to the end tag, never read as tags.
            const size_t stop = text.find(name == "style" ? "</style" : "</script", at);
            const size_t until = stop == std::string_view::npos ? text.size() : stop;
            if (name == "style")
                styleBytes += qint64(until - at);
            at = until;
            continue;
        }
        if (selfClosing || Is(name, {"br", "img", "hr", "meta", "link", "input", "col", "area",
                                     "base", "param", "source", "wbr", "embed", "basefont"}))
            continue;
        while (!open.empty() && ClosedBy(open.back(), name))
            close(open.size() - 1);
        open.push_back(name);
        tables += name == "table";
        if (int(open.size()) > kDepthMax)
            return false;
    }
    *pElements = elements;
    *pStyleBytes = styleBytes;
    return styleBytes * std::max<qint64>(1, elements) <= kStyleWorkMax;
}

// Both results end in a slash, which resolving depends on: "index.html" against "/a/help/" stays
// in the folder, but against "/a/help" it would become "/a/index.html". cleanPath drops the slash,
// so it is put back afterwards.
QUrl HelpBase(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        const QString help = QString::fromStdString(dir) + QStringLiteral("/help/");
        if (QFileInfo(help + QStringLiteral("index.html")).isFile())
            return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(help).absoluteFilePath()) +
                                       QLatin1Char('/'));
    }
    return QUrl(QStringLiteral("qrc:/help/"));
}

// The folder search runs on the first call only; later calls return the same window with the same
// base.
CHelpWindow* CHelpWindow::Instance() {
    // The help is installed beside the card pictures and found the same way.
    static CHelpWindow* pWindow = new CHelpWindow(HelpBase(CardLibrarySearchPath()));
    return pWindow;
}

CHelpWindow::CHelpWindow(const QUrl& base) : m_base(base), m_pBrowser(new CHelpBrowser(base)) {
    setWindowTitle(QStringLiteral("Orvane Help"));
    auto* pContents = new QPushButton(QStringLiteral("&Contents"));
    auto* pBack = new QPushButton(QStringLiteral("&Back"));
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pContents);
    pButtons->addWidget(pBack);
    pButtons->addStretch(1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pBrowser, 1);
    // Links are followed only inside the help document; nothing outside opens.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CHelpWindow::Open);
    connect(pContents, &QPushButton::clicked, this,
            [this] { m_pBrowser->setSource(Topic(HELPCTX_CONTENTS)); });
    connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack, &QPushButton::setEnabled);
    pBack->setEnabled(false);
    resize(700, 640);
}

void CHelpWindow::Open(const QUrl& url) {
    // Before the first page is shown there is no source, so links resolve against the help folder.
    const QUrl page = m_pBrowser->source().isEmpty() ? m_base : m_pBrowser->source();
    const QUrl target = page.resolved(url);
    // The check needs the resolved address: from a page directly in the folder, "#new" stays on
    // that page, while "../x.html" lands above the base path and is dropped.
    if (target.scheme() != m_base.scheme() || target.authority() != m_base.authority() ||
        !target.path().startsWith(m_base.path()))
        return;
    m_pBrowser->setSource(target);
}

QUrl CHelpWindow::Topic(DWORD dwContext) const {
    // Resolved against the base, not the page shown, so the result does not depend on where the
    // reader is.
    return m_base.resolved(QUrl(QString::fromLatin1(TopicOf(dwContext))));
}

void CHelpWindow::ShowContext(DWORD dwContext) {
    m_pBrowser->setSource(Topic(dwContext));
    show();
    raise();
    activateWindow();
}

#include "helpwindow.moc"
