// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window on hostile pages: what a page loads, and pages too big or too deep.
#include "app/helpwindow.h"
#include "app/resources.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opening for writing truncates, so the same page can be rewritten row after row. The data is
// flushed when f goes out of scope, before the caller opens a window on it. A failed ASSERT leaves
// only this helper; the caller runs on.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The size serves as the image's identity in the checks: 3 x 2 lies inside the help folder, 5 x 5
// outside it.
QByteArray Png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QString Repeat(const char* text, int n) {
    return QString::fromLatin1(text).repeated(n);
}

// A help folder beside an outside one, and the window reading it.
class HelpFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        // Both folder names end in a slash because file names are appended to them directly. The
        // windows are given "bin", the parent of this folder.
        m_help = m_tmp.path() + "/bin/help/";
        m_outside = m_tmp.path() + "/outside/";
        // "sub" has to exist, or the system could not resolve "sub/../img.png" through the link
        // in2.png. "dir.png" is a directory that merely has an image's name.
        ASSERT_TRUE(QDir().mkpath(m_help + "sub") && QDir().mkpath(m_help + "dir.png"));
        ASSERT_TRUE(QDir().mkpath(m_outside));
        WriteFile(m_help + "index.html", "<p>Patched contents</p>");
        WriteFile(m_help + "img.png", Png(3, 2));
        WriteFile(m_help + "style.css", "p { color: #123456 }");
        WriteFile(m_outside + "secret.png", Png(5, 5));
        WriteFile(m_outside + "secret.css", "p { color: red }");
        // Opening a FIFO to read blocks until a writer comes, and none ever does. A loader that
        // opened one would hang the test instead of failing it.
        ASSERT_EQ(mkfifo(QFile::encodeName(m_help + "fifo.png").constData(), 0600), 0);
        ASSERT_EQ(mkfifo(QFile::encodeName(m_help + "fifo.css").constData(), 0600), 0);
        // A relative target is resolved from the folder holding the link: bin/help/../../outside
        // is the outside folder.
        Link("../../outside/secret.png", "out.png");
        Link("../../outside/secret.css", "out.css");
        Link("img.png", "in.png");
        Link("sub/../img.png", "in2.png");
        // An absolute target that still ends inside the help folder, so it has to load like the
        // relative ones.
        Link((m_help + "img.png").toUtf8(), "abs-in.png");
        // This device never reports an end of file, so reading it to the end would not finish.
        Link("/dev/zero", "zero.png");
        Link("loop.png", "loop.png");
        // Over the size limit, and sparse: nothing of it is read.
        QFile big(m_help + "big.png");
        // 2 GiB, or 2,147,483,648 bytes. The cast comes before the shift because that value does
        // not fit a 32-bit int.
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(2) << 30));
    }

    void Link(const QByteArray& target, const char* name) {
        // symlink() does not look at its target, which is why a link to itself can be made here.
        ASSERT_EQ(symlink(target.constData(), QFile::encodeName(m_help + name).constData()), 0);
    }

    // Removes the whole tree when the fixture is destroyed, so each test starts from fresh files.
    QTemporaryDir m_tmp;
    QString m_help, m_outside;
};

TEST_F(HelpFolder, PagesLoadOnlyRegularFilesInsideTheirFolder) {
    CHelpWindow window(HelpBase({(m_tmp.path() + "/bin").toStdString()}));
    window.ShowContext(HELPCTX_CONTENTS);
    QTextDocument* doc = window.Browser()->document();
    // Stops here unless the page came from the folder: the checks below are about names resolved
    // against that page.
    ASSERT_EQ(window.Browser()->toPlainText(), "Patched contents");
    const QString outside = m_outside + "secret.png";
    // Three different sizes tell the outcomes apart: 3 x 2 is the right file, 1 x 1 a refusal, and
    // 5 x 5 would be the outside image.
    const QSize none(1, 1), img(3, 2);
    struct {
        QString name;
        QSize size; // of the image loaded; 1 x 1 is the empty stand-in
    } images[] = {
        {"img.png", img},
        {"sub/../img.png", img},
        {"in.png", img},
        {"in2.png", img},
        {"abs-in.png", img},
        {"qrc:/help/board.png", QImage(":/help/board.png").size()},
        {"fifo.png", none},
        {"big.png", none},
        {"dir.png", none},
        {"zero.png", none},
        {"loop.png", none},
        {"out.png", none},
        {"missing.png", none},
        {"../../outside/secret.png", none},
        {outside, none},
        {"file://" + outside, none},
        {"file:///dev/zero", none},
        {"/dev/urandom", none},
        {"file:///etc/shadow", none},
        {"../../../../../../etc/shadow", none},
        {"http://127.0.0.1/img.png", none},
        {"data:image/png;base64," + Png(3, 2).toBase64(), none},
        {"qrc:/help/../outside.png", none},
    };
    for (const auto& row : images) {
        const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(row.name));
        // The name is cut to 60 characters to keep the long data: URL from flooding a failure
        // message.
        EXPECT_EQ(v.value<QImage>().size(), row.size) << row.name.left(60).toStdString();
    }
    struct {
        const char* name;
        const char* text;
    } sheets[] = {
        {"style.css", "p { color: #123456 }"}, {"fifo.css", ""},           {"out.css", ""},
        {"../../outside/secret.css", ""},      {"file:///etc/shadow", ""},
    };
    // A refused sheet has to come back as empty text, so one comparison serves both the loaded and
    // the refused rows.
    for (const auto& row : sheets)
        EXPECT_EQ(doc->resource(QTextDocument::StyleSheetResource, QUrl(row.name)).toString(),
                  row.text)
            << row.name;
}

TEST_F(HelpFolder, PagesTooBigOrTooDeepShowTheBuiltInPage) {
    // With no folder to look in, the window shows the built-in page. Its text is the yardstick for
    // the refused rows.
    CHelpWindow builtIn(HelpBase({}));
    builtIn.ShowContext(HELPCTX_CONTENTS);
    const QString contents = builtIn.Browser()->toPlainText();
    // If this were empty, a window left blank would pass for one showing the built-in page.
    ASSERT_FALSE(contents.isEmpty());
    // The rows come at the limit from both sides: 8 nested tables must be shown and 16 must not.
    struct {
        const char* what;
        QString page;
        bool shown;
    } rows[] = {
        {"a small page", "<p>Patched</p>", true},
        {"a page with a FIFO as its style sheet and image",
         "<head><link rel=\"stylesheet\" type=\"text/css\" "
         "href=\"fifo.css\"></head><p>Patched</p><img "
         "src=\"fifo.png\">",
         true},
        {"8 tables inside each other",
         Repeat("<table><tr><td>", 8) + "Patched" + Repeat("</td></tr></table>", 8), true},
        {"our pages' depth, unclosed cells and items",
         "<ul><li>a<li>b</ul><table>" + Repeat("<tr><td>x<td>y", 40) + "</table><p>Patched", true},
        {"3,000 tables inside each other", Repeat("<table><tr><td>", 3000) + "x", false},
        {"30,000 tables inside each other", Repeat("<table><tr><td>", 30000) + "x", false},
        {"16 tables inside each other", Repeat("<table><tr><td>", 16) + "x", false},
        {"30,000 blocks inside each other", Repeat("<div>", 30000) + "x", false},
        {"101 spans inside each other", Repeat("<span>", 101) + "x", false},
        {"30,000 tables side by side", Repeat("<table><tr><td>x</td></tr></table>", 30000), false},
        {"a style sheet of 1,600 rules over 2,000 paragraphs",
         "<style>" + Repeat("p { color: red }\n", 1600) + "</style>" + Repeat("<p>x</p>", 2000),
         false},
        {"2 MB of text", "<p>" + QString(2 << 20, 'x'), false},
    };
    for (const auto& row : rows) {
        WriteFile(m_help + "index.html", row.page.toUtf8());
        // A new window for each row, so nothing kept from the page before can answer for this one.
        CHelpWindow window(HelpBase({(m_tmp.path() + "/bin").toStdString()}));
        window.ShowContext(HELPCTX_CONTENTS);
        const QString shown = window.Browser()->toPlainText();
        // A row to be shown needs "Patched" in its text; a refused row must match the built-in
        // text exactly, so a partly shown page fails too.
        EXPECT_EQ(row.shown ? shown.contains("Patched") : shown == contents, true) << row.what;
    }
    // A page that is a FIFO or leads outside is never opened: the built-in page.
    for (const char* target : {"fifo.png", "../../outside/secret.css"}) {
        // symlink() fails if the name exists, so the second pass must first remove the link of the
        // first. This removes the link, not its target.
        QFile::remove(m_help + "howtoplay.html");
        ASSERT_EQ(symlink(target, QFile::encodeName(m_help + "howtoplay.html").constData()), 0);
        CHelpWindow window(HelpBase({(m_tmp.path() + "/bin").toStdString()}));
        window.ShowContext(ID_HELP_HOWTOPLAY);
        CHelpWindow rules(HelpBase({}));
        rules.ShowContext(ID_HELP_HOWTOPLAY);
        EXPECT_EQ(window.Browser()->toPlainText(), rules.Browser()->toPlainText()) << target;
    }
}

} // namespace
