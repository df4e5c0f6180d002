/*
 * Finds the program a freedesktop desktop would open a MIME type with, and turns its Exec line
 * into a program and its arguments. applicationFor builds a Lookup, which reads the mimeapps.list
 * files of the XDG config and data folders and indexes every .desktop file by id. It then asks for
 * the first usable entry among the type, its aliases and its parents: defaults first, then added
 * associations, then any entry that lists the type. commandFor splits the chosen entry's Exec line
 * and fills its field codes with the file or address. Each call to applicationFor reads the files
 * again.
 */
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <map>

namespace Desktop {

namespace {

using Group = QHash<QString, QString>;
using KeyFile = QHash<QString, Group>;

// The groups and keys of a desktop entry or mimeapps.list file; localised
// keys (Name[zh_CN]) are kept under their full names and not used.
KeyFile readKeyFile(const QString& path)
{
    KeyFile groups;
    QFile f(path);
    // A file that cannot be opened gives no groups, so a missing mimeapps.list or desktop file
    // simply adds nothing.
    if (!f.open(QIODevice::ReadOnly))
        return groups;
    QString group;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Example: "[Desktop Entry]" sets the group to "Desktop Entry" for the lines that
            // follow.
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line with no key before "=" is skipped, and so is a line that comes before any group
        // header.
        if (eq <= 0 || group.isEmpty())
            continue;
        const QString key = line.left(eq).trimmed();
        // The first of a repeated key counts.
        if (!groups[group].contains(key))
            groups[group].insert(key, line.mid(eq + 1).trimmed());
    }
    return groups;
}

// A string value with its escapes (\s \n \t \r \\) resolved.
QString unescaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end is kept as it is. Example: "My\sApp" gives "My App", and
        // "\;" gives ";".
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar c = value[++i];
        if (c == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (c == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (c == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (c == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += c;
    }
    return out;
}

// A list value (MimeType, the ids of mimeapps.list).
QStringList listOf(const QString& value)
{
    QStringList items;
    // Example: "a.desktop;b.desktop;" gives the two ids, because the empty piece after the last
    // ";" is dropped.
    for (const QString& item : value.split(QLatin1Char(';')))
        if (!item.trimmed().isEmpty())
            items << item.trimmed();
    return items;
}

// An Exec line split into its arguments: blanks separate them, double quotes
// enclose one, in which a backslash takes the next " ` $ or \ as it is.
QStringList execArguments(const QString& exec)
{
    QStringList args;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                current += exec[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else {
            inArgument = true;
            if (c == QLatin1Char('"'))
                quoted = true;
            else
                current += c;
        }
    }
    if (inArgument)
        args << current;
    return args;
}

bool installed(const QString& program)
{
    if (program.isEmpty())
        return false;
    // An absolute path must be an executable file; a bare name is searched for along PATH.
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

const QString Terminal = QStringLiteral("x-terminal-emulator");

// An XDG base folder: the variable's absolute paths, else the default.
QStringList baseFolders(const char* variable, const QStringList& fallback)
{
    QStringList folders;
    // Relative entries are dropped, and the default is used only when nothing absolute is left.
    for (const QString& p : qEnvironmentVariable(variable).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(p))
            folders << p;
    return folders.isEmpty() ? fallback : folders;
}

// What one look-up reads, each file once.
class Lookup {
public:
    Lookup()
    {
        const QString home = QDir::homePath();
        // Only the first home folder counts, and it comes before the system folders.
        const QStringList configFolders =
            baseFolders("XDG_CONFIG_HOME", {home + QStringLiteral("/.config")}).mid(0, 1) +
            baseFolders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
        const QStringList dataFolders =
            baseFolders("XDG_DATA_HOME", {home + QStringLiteral("/.local/share")}).mid(0, 1) +
            baseFolders("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
        for (const QString& d : dataFolders)
            applicationFolders_ << d + QStringLiteral("/applications");

        QStringList desktops;
        for (const QString& d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
            desktops << d.toLower();
        // Files are read from the most preferred folder to the least, and within a folder the
        // desktop-specific list comes before the generic one. Defaults and added associations
        // therefore keep this order, while removals gather from every file.
        for (const QString& folder : configFolders + applicationFolders_) {
            for (const QString& d : desktops)
                readMimeApps(folder + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list"));
            readMimeApps(folder + QStringLiteral("/mimeapps.list"));
        }
        // The older name of the defaults, below every mimeapps.list.
        for (const QString& folder : applicationFolders_)
            readMimeApps(folder + QStringLiteral("/defaults.list"));
        // Entries are indexed after the lists, so the defaults can name ids from any applications
        // folder.
        indexEntries();
    }

    std::optional<DesktopEntry> find(const QStringList& types)
    {
        // First pass: for each type in order, every file's default ids in file order; the first id
        // that resolves to a usable entry wins. Removed associations are not consulted here.
        for (const QString& t : types)
            for (const QStringList& ids : defaults_.value(t))
                for (const QString& id : ids)
                    if (auto e = entry(id))
                        return e;
        // Second pass, type by type: that type's added associations, then any indexed entry whose
        // MimeType lists the type, both skipping associations marked removed.
        for (const QString& t : types) {
            for (const QString& id : added_.value(t))
                if (!removed_.contains(removalKey(t, id)))
                    if (auto e = entry(id))
                        return e;
            for (const auto& [id, file] : ordered_)
                if (!removed_.contains(removalKey(t, id)) &&
                    listOf(group(file).value(QStringLiteral("MimeType"))).contains(t))
                    if (auto e = entry(id))
                        return e;
        }
        return std::nullopt;
    }

private:
    // A removed association's key.
    static QString removalKey(const QString& mimeType, const QString& id) { return mimeType + QLatin1Char('\n') + id; }

    void readMimeApps(const QString& path)
    {
        const KeyFile f = readKeyFile(path);
        const Group defaults = f.value(QStringLiteral("Default Applications"));
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            defaults_[it.key()].push_back(listOf(it.value()));
        const Group added = f.value(QStringLiteral("Added Associations"));
        for (auto it = added.begin(); it != added.end(); ++it)
            added_[it.key()] += listOf(it.value());
        const Group removed = f.value(QStringLiteral("Removed Associations"));
        for (auto it = removed.begin(); it != removed.end(); ++it)
            for (const QString& id : listOf(it.value()))
                removed_.insert(removalKey(it.key(), id));
    }

    // Every desktop entry by its id (its path below an applications folder,
    // "/" read as "-"); the first folder that has an id wins.
    void indexEntries()
    {
        for (const QString& folder : applicationFolders_) {
            std::map<QString, QString> here;
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                QString id = QDir(folder).relativeFilePath(file);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                // An id already found in an earlier folder is passed over. Example:
                // kde4/foo.desktop under an applications folder has the id "kde4-foo.desktop".
                if (!files_.contains(id))
                    here.emplace(id, file);
            }
            // here is a std::map, so within one folder the ids enter ordered_ sorted; across
            // folders they keep the folders' order.
            for (const auto& [id, file] : here) {
                files_.insert(id, file);
                ordered_.emplace_back(id, file);
            }
        }
    }

    const Group& group(const QString& file)
    {
        auto it = read_.find(file);
        // Each file's "Desktop Entry" group is read once and kept for the rest of the look-up.
        if (it == read_.end())
            it = read_.insert(file, readKeyFile(file).value(QStringLiteral("Desktop Entry")));
        return *it;
    }

    // The entry of that id when it is an application that can start here.
    std::optional<DesktopEntry> entry(const QString& id)
    {
        const QString file = files_.value(id);
        if (file.isEmpty())
            return std::nullopt;
        const Group& g = group(file);
        // Only entries of type Application that are not hidden count.
        if (g.value(QStringLiteral("Type")) != QLatin1String("Application") ||
            g.value(QStringLiteral("Hidden")) == QLatin1String("true"))
            return std::nullopt;
        DesktopEntry e;
        e.file = file;
        e.name = unescaped(g.value(QStringLiteral("Name")));
        e.icon = unescaped(g.value(QStringLiteral("Icon")));
        e.exec = unescaped(g.value(QStringLiteral("Exec")));
        e.path = unescaped(g.value(QStringLiteral("Path")));
        e.terminal = g.value(QStringLiteral("Terminal")) == QLatin1String("true");
        const QString tryExec = unescaped(g.value(QStringLiteral("TryExec")));
        const QStringList args = execArguments(e.exec);
        // The entry is refused when its Exec program, its TryExec program, or (for Terminal
        // entries) x-terminal-emulator cannot be found.
        if (args.isEmpty() || !installed(args.first()) || (!tryExec.isEmpty() && !installed(tryExec)) ||
            (e.terminal && !installed(Terminal)))
            return std::nullopt;
        return e;
    }

    QStringList applicationFolders_;
    // Per type, each file's default list in the files' order.
    QHash<QString, std::vector<QStringList>> defaults_;
    QHash<QString, QStringList> added_;
    QSet<QString> removed_;
    QHash<QString, QString> files_;
    std::vector<std::pair<QString, QString>> ordered_;
    QHash<QString, Group> read_;
};

// The type, its aliases, then its parent types.
QStringList typesToTry(const QString& mimeType)
{
    QStringList types{mimeType};
    const QMimeType t = QMimeDatabase().mimeTypeForName(mimeType);
    if (t.isValid()) {
        // The canonical name comes second, so a type given by an alias is also tried under its
        // main name.
        types << t.name() << t.aliases();
        // application/octet-stream is left out, so a program that merely takes any bytes is not
        // chosen for a typed file.
        for (const QString& parent : t.allAncestors())
            if (parent != QLatin1String("application/octet-stream"))
                types << parent;
    }
    types.removeDuplicates();
    return types;
}

} // namespace

std::optional<DesktopEntry> applicationFor(const QString& mimeType)
{
    if (mimeType.isEmpty())
        return std::nullopt;
    // A fresh Lookup each time: every call reads the folders and lists again.
    return Lookup().find(typesToTry(mimeType));
}

QString mimeTypeOfFile(const QString& path)
{
    return QMimeDatabase().mimeTypeForFile(path).name();
}

Command commandFor(const DesktopEntry& entry, const QString& target, bool isUrl)
{
    const QString asFile = target;
    const QString asUrl = isUrl ? target : QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded);
    const QStringList args = execArguments(entry.exec);
    QStringList out;
    bool targetGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // A code that stands alone as an argument, after the program, is replaced by the target as
        // a single argument, so spaces in the path need no quoting.
        if (i > 0 && (a == QLatin1String("%f") || a == QLatin1String("%F"))) {
            out << asFile;
            targetGiven = true;
            continue;
        }
        if (i > 0 && (a == QLatin1String("%u") || a == QLatin1String("%U"))) {
            out << asUrl;
            targetGiven = true;
            continue;
        }
        // %i gives two arguments, "--icon" and the icon, or nothing when the entry has no icon.
        if (i > 0 && a == QLatin1String("%i")) {
            if (!entry.icon.isEmpty())
                out << QStringLiteral("--icon") << entry.icon;
            continue;
        }
        // Codes inside an argument; the deprecated ones are dropped.
        QString expanded;
        // An argument made only of dropped codes (such as "%d") leaves no empty argument behind,
        // while an argument that was empty to start with stays.
        bool onlyDropped = !a.isEmpty();
        for (qsizetype j = 0; j < a.size(); ++j) {
            if (a[j] != QLatin1Char('%') || j + 1 == a.size()) {
                expanded += a[j];
                onlyDropped = false;
                continue;
            }
            const QChar code = a[++j];
            const bool fileCode = code == QLatin1Char('f') || code == QLatin1Char('F');
            const bool urlCode = code == QLatin1Char('u') || code == QLatin1Char('U');
            // Example: "--name=%c" with the name Foo gives "--name=Foo", and "100%%" gives "100%".
            if (code == QLatin1Char('%'))
                expanded += QLatin1Char('%');
            else if (fileCode || urlCode)
                expanded += fileCode ? asFile : asUrl;
            else if (code == QLatin1Char('c'))
                expanded += entry.name;
            else if (code == QLatin1Char('k'))
                expanded += entry.file;
            else
                continue;
            targetGiven = targetGiven || fileCode || urlCode;
            onlyDropped = false;
        }
        if (!onlyDropped)
            out << expanded;
    }
    // An Exec line with no target code still gets the file or address as its last argument.
    if (!targetGiven)
        out << (isUrl ? asUrl : asFile);
    Command c;
    c.workingFolder = entry.path;
    if (out.isEmpty())
        return c;
    c.program = out.takeFirst();
    c.arguments = out;
    // A Terminal entry runs as x-terminal-emulator -e program arguments.
    if (entry.terminal) {
        c.arguments.prepend(c.program);
        c.arguments.prepend(QStringLiteral("-e"));
        c.program = Terminal;
    }
    return c;
}

} // namespace Desktop
