// Opening files and addresses: the program comes from the desktop's
// associations (mimeapps.list and desktop entries of the XDG folders), and
// a file or address that nothing opens says so instead of counting an
// opener that started as opened.

#include "TestSupport.h"
#include "platform/Desktop.h"
#include "platform/DesktopEntries.h"
#include "platform/Dialogs.h"
#include "platform/draw/QtPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

// The system's MIME types without its applications, for the whole run.
QString mimeTypesOnly()
{
    // The folder and its link are made once and kept for the whole run. Only the system's MIME
    // database is linked in, so type aliases and parent types resolve while no system application
    // can be found. The result of the link is kept only so that it runs once.
    static QTemporaryDir dir;
    static const bool linked = QFile::link(QStringLiteral("/usr/share/mime"), dir.filePath(QStringLiteral("mime")));
    Q_UNUSED(linked);
    return dir.path();
}

// A desktop of its own: the XDG folders point into a temporary folder,
// where a test installs desktop entries and writes mimeapps.list files, and
// programs are looked for only in its "bin".
class FakeDesktop {
public:
    // PATH is saved here so the destructor can put it back. The XDG variables are set again by
    // each new FakeDesktop.
    FakeDesktop() : path_(qgetenv("PATH"))
    {
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("etc").toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        // The linked MIME database comes first, and "share" second as the system's applications
        // folder. Entries installed with base "share" are looked up through this variable.
        qputenv("XDG_DATA_DIRS", (mimeTypesOnly() + QLatin1Char(':') + path("share")).toUtf8());
        // Only "bin" is searched, so a bare "Exec=viewer" finds the fake program, and a terminal
        // or TryExec program is never found.
        qputenv("PATH", path("bin").toUtf8());
        // Unset, so which associations apply does not depend on the desktop session the tests
        // happen to run in.
        qunsetenv("XDG_CURRENT_DESKTOP");
        // A program that notes its arguments, one a line.
        program_ = path("bin/viewer");
        const QByteArray noted = path("opened").toUtf8();
        // The script writes to "opened.part" and then moves it to "opened". The file therefore
        // appears only once it is complete, and opened() never reads half a list. For example,
        // "viewer --page 1 /x.pdf" leaves "--page", "1" and "/x.pdf" on three lines.
        write("bin/viewer", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + noted + ".part\"\n/bin/mv \"" + noted +
                                ".part\" \"" + noted + "\"\n");
        // Owner execute permission is needed for the entry's Exec to start it.
        QFile::setPermissions(program_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Members are destroyed after this body runs, so the temporary folder is removed after PATH is
    // restored.
    ~FakeDesktop() { qputenv("PATH", path_); }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    QString path(const QString& relative) const { return tmp_.filePath(relative); }
    QString program() const { return program_; }

    // Parent folders are made first, so paths such as "config/mimeapps.list" or
    // "share/applications/vendor/x.desktop" can be written. A failed open fails the test but
    // returns only from this helper.
    void write(const QString& relative, const QByteArray& text) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A desktop entry in the user's applications folder ("data") or the
    // system's ("share"); `lines` follow the Type line.
    void install(const QString& id, const QString& lines, const QString& base = QStringLiteral("data")) const
    {
        // The id is used both as the file name and as the Name. An id with a slash, such as
        // "vendor/viewer.desktop", lands in a subfolder.
        write(base + QStringLiteral("/applications/") + id,
              ("[Desktop Entry]\nType=Application\nName=" + id + "\n" + lines + "\n").toUtf8());
    }

    // What the program was started with, once it has run.
    QStringList opened() const
    {
        QFile f(path("opened"));
        // Waits up to 5 seconds for the program to run. If nothing appears, or the file can't be
        // read, the list is empty. Skipping empty parts drops the item after printf's final
        // newline.
        if (!QTest::qWaitFor([&] { return f.exists(); }, 5000) || !f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir tmp_;
    QByteArray path_;
    QString program_;
};

QString idOf(const std::optional<Desktop::DesktopEntry>& e)
{
    // Only the file name is returned, and it is empty when there is no entry. An expected ""
    // therefore means nothing opens the type, and a subfolder entry reports "viewer.desktop", not
    // its id.
    return e ? QFileInfo(e->file).fileName() : QString();
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    // Prompts are read back through Dialogs::shownPrompts. init clears them so each test sees only
    // its own.
    void initTestCase() { Dialogs::setScripted(true); }
    void init() { Dialogs::clearShown(); }

    // Drops the printer a test installed, so it does not carry into the next test.
    void cleanup() { Draw::setPrinter(nullptr); }

    // Which application a type opens with. `setup` lines are
    // "file|text" (written) or "id|lines" for entries ("@" for the fake
    // program, "share:" before the id for the system's folder).
    void applicationFollowsTheAssociations_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");

        // "@" is replaced with the fake program's path when the row runs.
        const QString viewer = QStringLiteral("Exec=@ %f\nMimeType=application/pdf;");
        QTest::newRow("nothing installed") << QStringList{} << "application/pdf"
                                           << "";
        QTest::newRow("an entry for another type")
            << QStringList{"other.desktop|Exec=@ %f\nMimeType=image/png;"} << "application/pdf"
            << "";
        QTest::newRow("an installed entry for the type")
            << QStringList{"share:viewer.desktop|" + viewer} << "application/pdf"
            << "viewer.desktop";
        // chosen.desktop lists no MimeType, so only the default in config/mimeapps.list can pick
        // it.
        QTest::newRow("the user's default first")
            << QStringList{"share:viewer.desktop|" + viewer, "chosen.desktop|Exec=@ %U",
                           "config/mimeapps.list|[Default Applications]\napplication/pdf=chosen.desktop;\n"}
            << "application/pdf"
            << "chosen.desktop";
        // Both the system's (etc) and the user's (config) lists name a default; the user's must
        // win.
        QTest::newRow("the user's default before the system's")
            << QStringList{"share:viewer.desktop|" + viewer, "chosen.desktop|Exec=@ %U",
                           "etc/mimeapps.list|[Default Applications]\napplication/pdf=viewer.desktop\n",
                           "config/mimeapps.list|[Default Applications]\napplication/pdf=chosen.desktop\n"}
            << "application/pdf"
            << "chosen.desktop";
        // The default names an entry that doesn't exist, so the installed viewer is used instead.
        QTest::newRow("a default that is not installed")
            << QStringList{"share:viewer.desktop|" + viewer,
                           "config/mimeapps.list|[Default Applications]\napplication/pdf=gone.desktop;\n"}
            << "application/pdf"
            << "viewer.desktop";
        // This mimeapps.list sits in the user's applications folder rather than in config.
        QTest::newRow("an added association")
            << QStringList{"added.desktop|Exec=@ %f",
                           "data/applications/mimeapps.list|[Added Associations]\napplication/pdf=added.desktop;\n"}
            << "application/pdf"
            << "added.desktop";
        QTest::newRow("a removed association")
            << QStringList{"share:viewer.desktop|" + viewer,
                           "config/mimeapps.list|[Removed Associations]\napplication/pdf=viewer.desktop;\n"}
            << "application/pdf"
            << "";
        QTest::newRow("a hidden entry") << QStringList{"share:viewer.desktop|" + viewer + "\nHidden=true"}
                                        << "application/pdf"
                                        << "";
        QTest::newRow("a program that is not installed")
            << QStringList{"share:viewer.desktop|Exec=/nonexistent/viewer %f\nMimeType=application/pdf;"}
            << "application/pdf"
            << "";
        QTest::newRow("a program found on the path")
            << QStringList{"share:viewer.desktop|Exec=viewer %f\nMimeType=application/pdf;"} << "application/pdf"
            << "viewer.desktop";
        QTest::newRow("its TryExec not installed")
            << QStringList{"share:viewer.desktop|" + viewer + "\nTryExec=no-such-program-here"} << "application/pdf"
            << "";
        // With PATH holding only the fake program, no terminal can be found to run it in.
        QTest::newRow("in a terminal, with no terminal")
            << QStringList{"share:viewer.desktop|" + viewer + "\nTerminal=true"} << "application/pdf"
            << "";
        // application/x-pdf is an alias of application/pdf in the linked MIME database.
        QTest::newRow("an entry under the type's alias")
            << QStringList{"share:viewer.desktop|Exec=@ %f\nMimeType=application/x-pdf;"} << "application/pdf"
            << "viewer.desktop";
        // text/csv is a subtype of text/plain, so the editor entry serves it.
        QTest::newRow("an entry for the parent type")
            << QStringList{"share:editor.desktop|Exec=@ %f\nMimeType=text/plain;"} << "text/csv"
            << "editor.desktop";
        QTest::newRow("a browser")
            << QStringList{"share:browser.desktop|Exec=@ %u\nMimeType=text/html;x-scheme-handler/https;"}
            << "x-scheme-handler/https"
            << "browser.desktop";
        // A handler for http alone does not serve https.
        QTest::newRow("no browser")
            << QStringList{"share:browser.desktop|Exec=@ %u\nMimeType=text/html;x-scheme-handler/http;"}
            << "x-scheme-handler/https"
            << "";
        // A file in share/applications/vendor has the id vendor-viewer.desktop, which the default
        // names.
        QTest::newRow("an id from a subfolder")
            << QStringList{"share:vendor/viewer.desktop|" + viewer,
                           "config/mimeapps.list|[Default Applications]\napplication/pdf=vendor-viewer.desktop\n"}
            << "application/pdf"
            << "viewer.desktop";
    }

    void applicationFollowsTheAssociations()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        FakeDesktop desktop;
        // Each line is taken by copy so the "@" replacement does not touch the row's data.
        for (QString line : setup) {
            line.replace(QLatin1Char('@'), desktop.program());
            const QString name = line.section(QLatin1Char('|'), 0, 0);
            const QString text = line.section(QLatin1Char('|'), 1);
            // mid(6) strips "share:", which is 6 characters. Any name not ending in ".desktop",
            // mimeapps.list included, is written as a plain file under the temporary folder.
            if (name.endsWith(QLatin1String(".desktop")))
                name.startsWith(QLatin1String("share:")) ? desktop.install(name.mid(6), text, QStringLiteral("share"))
                                                         : desktop.install(name, text);
            else
                desktop.write(name, text.toUtf8());
        }
        QCOMPARE(idOf(Desktop::applicationFor(type)), expected);
    }

    // The Exec line split and its field codes filled in.
    void commandFromTheExecLine_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<bool>("isUrl");
        QTest::addColumn<QStringList>("command");
        // The Chinese characters and the space check quoting and percent-encoding. For %U a local
        // file becomes its fully encoded file URL.
        const QString file = QStringLiteral("/tmp/打印 1.pdf");
        const QString fileUrl = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
        QTest::newRow("file code") << "viewer %f" << false << QStringList{"viewer", file};
        QTest::newRow("files code") << "viewer --new %F" << false << QStringList{"viewer", "--new", file};
        QTest::newRow("address code, a file") << "viewer %U" << false << QStringList{"viewer", fileUrl};
        QTest::newRow("address code") << "browser %u" << true << QStringList{"browser", "https://example.com/a?b=1"};
        // With no file code in the line, the path is appended as the last argument.
        QTest::newRow("no code: put at the end") << "viewer --open" << false << QStringList{"viewer", "--open", file};
        QTest::newRow("quoted, with escapes") << "\"/opt/my viewer/run\" \"a \\\"b\\\" \\$c \\\\d\" %f" << false
                                              << QStringList{"/opt/my viewer/run", "a \"b\" $c \\d", file};
        // %c becomes the Name and %i two arguments, "--icon" and the Icon. %% becomes %, and %d is
        // dropped.
        QTest::newRow("percent, name, icon, deprecated codes")
            << "viewer --title=%c %i 100%% %d %f" << false
            << QStringList{"viewer", "--title=查看器", "--icon", "viewer-icon", "100%", file};
        // The "@@" markers are kept in place, with the file between them.
        QTest::newRow("flatpak markers stay")
            << "flatpak run --file-forwarding org.x.V @@ %f @@" << false
            << QStringList{"flatpak", "run", "--file-forwarding", "org.x.V", "@@", file, "@@"};
    }

    void commandFromTheExecLine()
    {
        QFETCH(QString, exec);
        QFETCH(bool, isUrl);
        QFETCH(QStringList, command);
        // A hand-built entry with no file behind it. Name and Icon are set only for %c and %i.
        Desktop::DesktopEntry e;
        e.exec = exec;
        e.name = QStringLiteral("查看器");
        e.icon = QStringLiteral("viewer-icon");
        const Desktop::Command c = Desktop::commandFor(
            e, isUrl ? QStringLiteral("https://example.com/a?b=1") : QStringLiteral("/tmp/打印 1.pdf"), isUrl);
        // The program and its arguments are compared as one list, in order.
        QCOMPARE(QStringList{c.program} + c.arguments, command);
    }

    // A printed PDF: with no viewer on the desktop the message says where
    // it is; with one it opens there, and nothing is said.
    void printedPdfOpensOnlyWhereAViewerIs()
    {
        FakeDesktop desktop;
        TestSupport::Fixture f;
        f.writeSettings({{QStringLiteral("Printer/OutputFolder"), QStringLiteral("pdf")}});
        auto print = [] {
            // setPrinter takes ownership through the unique_ptr; qp stays usable while that
            // printer is installed. A second call replaces the first printer.
            auto* qp = new Draw::QtPrinter();
            Draw::setPrinter(std::unique_ptr<Draw::Printer>(qp));
            qp->Print(QStringLiteral("一"));
            qp->EndDoc();
            return qp->pdfPath();
        };
        const QString unopened = print();
        QVERIFY(QFile::exists(unopened));
        // With no viewer installed, exactly one prompt is shown, carrying the PDF's path.
        QCOMPARE(Dialogs::shownPrompts(), QStringList{Desktop::savedButNotOpenedText(unopened)});

        Dialogs::clearShown();
        // The fixed "--page 1" before %f checks that extra Exec arguments reach the program
        // unchanged.
        desktop.install(QStringLiteral("viewer.desktop"),
                        QStringLiteral("Exec=%1 --page 1 %f\nMimeType=application/pdf;").arg(desktop.program()));
        const QString opened = print();
        QCOMPARE(desktop.opened(), (QStringList{QStringLiteral("--page"), QStringLiteral("1"), opened}));
        // Once a viewer has opened the PDF, no prompt is shown.
        QVERIFY(Dialogs::shownPrompts().isEmpty());
    }

    // A workbook and a payment file take the same road as the PDF.
    void otherWrittenFilesFollowTheirTypes()
    {
        FakeDesktop desktop;
        const QString book = desktop.path("清单.xlsx");
        const QString payment = desktop.path("支付.txt");
        desktop.write("清单.xlsx", "PK\x03\x04");
        desktop.write("支付.txt", "1,2\r\n");
        QVERIFY(!Desktop::openWrittenFile(book));
        QVERIFY(!Desktop::openWrittenFile(payment));
        // Each unopened file adds its own prompt, in the order the files were written.
        QCOMPARE(Dialogs::shownPrompts(),
                 (QStringList{Desktop::savedButNotOpenedText(book), Desktop::savedButNotOpenedText(payment)}));

        desktop.install(QStringLiteral("sheets.desktop"),
                        QStringLiteral("Exec=%1 %U\nMimeType=application/"
                                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet;")
                            .arg(desktop.program()));
        QVERIFY(Desktop::openWrittenFile(book));
        // %U passes the workbook as a fully encoded file URL, not a path.
        QCOMPARE(desktop.opened(), QStringList{QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded)});
        // Installing a spreadsheet handler leaves the .txt type with no application.
        QVERIFY(!Desktop::openFile(payment));
        // A file that is not there opens nothing.
        QVERIFY(!Desktop::openFile(desktop.path("gone.xlsx")));
    }

    // An address opens only where a browser is registered for its scheme.
    void addressOpensOnlyInABrowser()
    {
        FakeDesktop desktop;
        const QString url = QStringLiteral("https://example.com/联系?x=1");
        // Fails while no https handler is installed.
        QVERIFY(!Desktop::openUrl(url));
        desktop.install(QStringLiteral("browser.desktop"),
                        QStringLiteral("Exec=%1 %u\nMimeType=x-scheme-handler/https;").arg(desktop.program()));
        QVERIFY(Desktop::openUrl(url));
        // The non-ASCII path arrives percent-encoded, because the handler's Exec line uses %u.
        QCOMPARE(desktop.opened(), QStringList{QUrl(url).toString(QUrl::FullyEncoded)});
        // The https browser registered above does not make a file address open.
        QVERIFY(!Desktop::openUrl(QStringLiteral("file:///etc/passwd")));
    }
};

// Builds the application object and runs each private slot in turn. The moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
