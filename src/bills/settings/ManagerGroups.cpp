/*
 * Builds and parses the text forms that the bill-manager screens show, and stores groups, their
 * members, managed departments and managed bill types. List and grid items are built as "code
 * name" or "code name[holder]" and read back with codeOfText, word and parsePostText, so each
 * builder and its parser must change together. Writes that check before they store open a
 * Db::Transaction, read the rows they check under Db::Sql::updateLock, and return before commit
 * when a check fails. Managed departments and bill types share one code path: tablesOf chooses the
 * table from the Side.
 */
#include "bills/settings/ManagerGroups.h"

#include "bills/settings/Readers.h"
#include "platform/db/Columns.h"
#include "platform/db/Db.h"

#include <QSet>

namespace BillsSettings {

namespace {

struct SideTables {
    QString table;
    QString codeColumn;
};

// Any Side other than Departments maps to the bill-type table.
SideTables tablesOf(Side side)
{
    if (side == Side::Departments)
        return {QStringLiteral("票据管理人管理部门"), QStringLiteral("部门")};
    return {QStringLiteral("票据管理人票据类型"), QStringLiteral("票据类型代号")};
}

QVariant holderValue(const QString& holder)
{
    // An empty holder becomes a null QVariant, which is stored as Null.
    return holder.isEmpty() ? QVariant() : QVariant(holder);
}

} // namespace

QString departmentText(const QString& code, const QString& name)
{
    return code + QLatin1Char(' ') + name;
}

QString postText(const QString& code, const QString& name, const QString& holder)
{
    // Example: postText("P01", "X", "") gives "P01 X[]".
    return code + QLatin1Char(' ') + name + QLatin1Char('[') + holder + QLatin1Char(']');
}

QString word(const QString& text, int index)
{
    // Each single blank splits, and empty parts are kept, so word("01  X", 1) is empty and the
    // name is word 2.
    QStringList words = text.split(QLatin1Char(' '));
    return index < words.size() ? words[index] : QString();
}

std::optional<PostTextParts> parsePostText(const QString& text)
{
    // Trace: "P01 X[Y]" gives open 5, head "P01 X", blank 3, code "P01", close 7, holder "Y".
    qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0)
        return std::nullopt;
    QString head = text.left(open);
    qsizetype blank = head.indexOf(QLatin1Char(' '));
    // A blank at position 0 is refused too, so a parsed code is never empty.
    if (blank <= 0)
        return std::nullopt;
    qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
    PostTextParts p;
    p.code = head.left(blank);
    // Without a "]", the holder is the rest of the text.
    p.holder = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    return p;
}

QString memberEntryText(const QString& deptText, const QString& postName, const QString& holder)
{
    // Word 1 of the department text is the name, so a name containing a blank is cut at that
    // blank.
    return word(deptText, 1) + QLatin1Char(' ') + postName + QLatin1Char('[') + holder + QLatin1Char(']');
}

// ---- Groups ----

std::vector<GroupItem> loadGroups()
{
    // Group names are kept as the database returns them, ordered by key.
    static const Db::Columns<GroupItem> columns{
        Db::column("管理人ID", &GroupItem::id),
        Db::column("名称", &GroupItem::name),
    };
    return Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 票据管理人组 ORDER BY 管理人ID"),
                          {}, columns);
}

namespace {

// Whether a group other than `exceptId` bears the name; the rows read stay
// locked until the caller's transaction ends.
bool groupNameTaken(const QString& name, int exceptId)
{
    // %1 puts the lock clause after the table name. addGroup passes 0 as exceptId; renameGroup
    // passes the group's own key, so keeping the same name is not a clash.
    return Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据管理人组%1 WHERE 名称 = ? AND 管理人ID <> ?")
                          .arg(Db::Sql::updateLock()),
                      name, exceptId)
               .toInt() > 0;
}

} // namespace

std::optional<int> addGroup(const QString& name)
{
    const QString trimmed = name.trimmed();
    Db::Transaction tx;
    // Returning here leaves tx uncommitted, so nothing is inserted.
    if (groupNameTaken(trimmed, 0))
        return std::nullopt;
    // The new key is narrowed to int.
    int id = static_cast<int>(
        Db::insertReturningId(QStringLiteral("INSERT INTO 票据管理人组 (名称) VALUES (?)"), {trimmed}));
    tx.commit();
    return id;
}

bool renameGroup(int groupId, const QString& name)
{
    const QString trimmed = name.trimmed();
    Db::Transaction tx;
    if (groupNameTaken(trimmed, groupId))
        return false;
    Db::execute(QStringLiteral("UPDATE 票据管理人组 SET 名称 = ? WHERE 管理人ID = ?"), trimmed, groupId);
    tx.commit();
    return true;
}

void deleteGroup(int groupId)
{
    Db::Transaction tx;
    // The group's rows in the three child tables go before the group row, all in the one
    // transaction.
    Db::execute(QStringLiteral("DELETE FROM 票据管理人员 WHERE 管理人ID = ?"), groupId);
    Db::execute(QStringLiteral("DELETE FROM 票据管理人管理部门 WHERE 管理人ID = ?"), groupId);
    Db::execute(QStringLiteral("DELETE FROM 票据管理人票据类型 WHERE 管理人ID = ?"), groupId);
    Db::execute(QStringLiteral("DELETE FROM 票据管理人组 WHERE 管理人ID = ?"), groupId);
    tx.commit();
}

// ---- Members ----

std::vector<MemberItem> groupMemberEntries(int groupId)
{
    struct Member {
        qint64 id = 0;
        QString dept, postName, holder;
    };
    static const Db::Columns<Member> columns{
        Db::column("m.ID", &Member::id),
        Db::column("m.部门", &Member::dept),
        Db::column("p.岗位名称", &Member::postName),
        Db::column("m.姓名", &Member::holder),
    };
    std::vector<MemberItem> items;
    // Only members with 结束日期 IS NULL are listed, and the inner join drops members whose post is
    // unknown.
    for (const Member& m :
         Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                            QStringLiteral(" FROM 票据管理人员 m"
                                           " INNER JOIN 岗位信息new p ON m.岗位 = p.岗位代号"
                                           " WHERE m.结束日期 IS NULL AND m.管理人ID = ? ORDER BY m.ID"),
                        {groupId}, columns))
        items.push_back(MemberItem{m.id, memberEntryText(m.dept, m.postName, m.holder)});
    return items;
}

std::optional<MemberRow> readMember(qint64 memberId)
{
    using M = MemberRow;
    // Builds a column that sets rights[i] from Db::toBool; the indices below follow the Rights
    // order.
    const auto right = [](const char* sql, size_t i) {
        return Db::column<M>(QString::fromUtf8(sql),
                             [i](M& m, const Db::Query& q, int at) { m.rights[i] = Db::toBool(q.value(at)); });
    };
    static const Db::Columns<M> columns{
        Db::column("m.ID", &M::id),
        Db::column("m.管理人ID", &M::groupId),
        Db::column("m.部门", &M::dept),
        Db::column("m.岗位", &M::post),
        Db::column("p.岗位名称", &M::postName),
        Db::column("m.姓名", &M::holder),
        right("m.入库", 0),
        right("m.领用", 1),
        right("m.核销", 2),
        right("m.凭证审核", 3),
    };
    // No row gives nullopt; because of the inner join, a member whose post is missing also gives
    // nullopt.
    return Db::readOneRow(QStringLiteral("SELECT ") + columns.select() +
                              QStringLiteral(" FROM 票据管理人员 m"
                                             " INNER JOIN 岗位信息new p ON m.岗位 = p.岗位代号 WHERE m.ID = ?"),
                          {memberId}, columns);
}

namespace {

// The checks a member passes before it is stored: its department known, its
// post one of that department's, and no other member of the group in force
// holding the post. Runs inside the caller's transaction, the member rows
// read under the update lock.
MemberResult checkMember(int groupId, const QString& deptText, const QString& postCode, qint64 exceptMemberId)
{
    // Only the first word, the code, is checked; the name part of the department text is never
    // compared.
    const QString deptCode = word(deptText, 0);
    if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 职能部门new WHERE 职能部门编号 = ?"), deptCode).toInt() == 0)
        return MemberResult::UnknownDepartment;
    if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = ? AND 职能部门代号 = ?"), postCode,
                   deptCode)
            .toInt() == 0)
        return MemberResult::UnknownPost;
    // addMember passes 0; updateMember passes the member's own ID, so a member keeping its post
    // does not clash with itself.
    if (Db::scalar(QStringLiteral("SELECT COUNT(*) FROM 票据管理人员%1"
                                  " WHERE 管理人ID = ? AND 岗位 = ? AND 结束日期 IS NULL AND ID <> ?")
                       .arg(Db::Sql::updateLock()),
                   groupId, postCode, exceptMemberId)
            .toInt() > 0)
        return MemberResult::AlreadyMember;
    return MemberResult::Saved;
}

} // namespace

MemberSave addMember(int groupId, const QString& deptText, const QString& postCode, const QString& holder,
                     const Rights& rights)
{
    Db::Transaction tx;
    MemberResult check = checkMember(groupId, deptText, postCode, 0);
    if (check != MemberResult::Saved)
        return {check, 0};
    // The rights are stored as 1 or 0, and the department text is stored whole.
    qint64 id = Db::insertReturningId(
        QStringLiteral("INSERT INTO 票据管理人员 (管理人ID, 部门, 岗位, 姓名, 入库, 领用, 核销, 凭证审核)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {groupId, deptText, postCode, holderValue(holder), rights[0] ? 1 : 0, rights[1] ? 1 : 0, rights[2] ? 1 : 0,
         rights[3] ? 1 : 0});
    tx.commit();
    return {MemberResult::Saved, id};
}

MemberResult updateMember(qint64 memberId, const QString& postCode, const QString& holder, const Rights& rights)
{
    struct Stored {
        int groupId = 0;
        QString deptText;
    };
    static const Db::Columns<Stored> columns{
        Db::column("管理人ID", &Stored::groupId),
        Db::column("部门", &Stored::deptText),
    };
    Db::Transaction tx;
    // The stored row is read under the lock, and its group and department, not the caller's, feed
    // checkMember.
    const std::optional<Stored> stored = Db::readOneRow(
        (QStringLiteral("SELECT ") + columns.select() + QStringLiteral(" FROM 票据管理人员%1 WHERE ID = ?"))
            .arg(Db::Sql::updateLock()),
        {memberId}, columns);
    if (!stored)
        return MemberResult::NotFound;
    MemberResult check = checkMember(stored->groupId, stored->deptText, postCode, memberId);
    if (check != MemberResult::Saved)
        return check;
    Db::execute(QStringLiteral("UPDATE 票据管理人员 SET 岗位 = ?, 姓名 = ?, 入库 = ?, 领用 = ?, 核销 = ?, 凭证审核 = ?"
                               " WHERE ID = ?"),
                postCode, holderValue(holder), rights[0], rights[1], rights[2], rights[3], memberId);
    tx.commit();
    return MemberResult::Saved;
}

bool deleteMember(qint64 memberId)
{
    // Runs without a transaction; the result tells whether a row went.
    return Db::execute(QStringLiteral("DELETE FROM 票据管理人员 WHERE ID = ?"), memberId) > 0;
}

QStringList departmentPostTexts(const QString& deptCode)
{
    struct Post {
        QString code, name, holder;
    };
    static const Db::Columns<Post> columns{
        Db::column("p.岗位代号", &Post::code),
        Db::column("p.岗位名称", &Post::name),
        Db::column("e.姓名", &Post::holder),
    };
    QStringList texts;
    // The LEFT JOIN keeps posts without an employee, whose holder is empty and whose text ends in
    // "[]".
    for (const Post& p : Db::readVector(QStringLiteral("SELECT ") + columns.select() +
                                            QStringLiteral(" FROM 岗位信息new p LEFT JOIN 员工档案 e ON p.工号 = e.工号"
                                                           " WHERE p.职能部门代号 = ? ORDER BY p.岗位代号"),
                                        {deptCode}, columns))
        texts << postText(p.code, p.name, p.holder);
    return texts;
}

// ---- Managed departments and bill types ----

QString codeOfText(const QString& text)
{
    qsizetype blank = text.indexOf(QLatin1Char(' '));
    // A text without a blank is all code; "01 X" gives "01".
    return blank < 0 ? text : text.left(blank);
}

std::vector<ManagedRow> loadManagedRows(Side side, int groupId)
{
    // The departments' statement, then the bill types'.
    static const Db::Columns<ManagedRow> columns{
        Db::column("g.ID", &ManagedRow::id),
        Db::column(QStringList{QStringLiteral("g.部门"), QStringLiteral("g.票据类型代号")}, &ManagedRow::code),
        Db::column(QStringList{QStringLiteral("d.职能部门名称"), QStringLiteral("t.票据类型")}, &ManagedRow::name),
    };
    QString sql;
    // select(0) and select(1) pick each column's first or second name, so both statements share
    // one column list.
    if (side == Side::Departments)
        sql = QStringLiteral("SELECT ") + columns.select(0) +
              QStringLiteral(" FROM 票据管理人管理部门 g"
                             " INNER JOIN 职能部门new d ON g.部门 = d.职能部门编号"
                             " WHERE g.管理人ID = ? ORDER BY g.ID");
    else
        sql = QStringLiteral("SELECT ") + columns.select(1) +
              QStringLiteral(" FROM 票据管理人票据类型 g"
                             " INNER JOIN (%1) t ON g.票据类型代号 = t.票据类型代号"
                             " WHERE g.管理人ID = ? ORDER BY g.ID")
                  .arg(billTypeSourceSql());
    return Db::readVector(sql, {groupId}, columns);
}

QString duplicateRow(const std::vector<GridRow>& rows)
{
    // Codes compare as the database's keys do: case and trailing blanks
    // ignored.
    QSet<QString> seen;
    for (const GridRow& r : rows) {
        // Example: "a1  X" and "A1 Y" both give "A1", so the second row's text is returned.
        const QString code = codeOfText(r.text).trimmed().toUpper();
        // Rows without a code, such as blank new rows, are never counted as duplicates.
        if (code.isEmpty())
            continue;
        if (seen.contains(code))
            return r.text;
        seen.insert(code);
    }
    return QString();
}

ManagedSave saveManagedRows(Side side, int groupId, const std::vector<GridRow>& rows)
{
    ManagedSave result;
    // The duplicate check runs before the transaction opens, so a duplicate sends nothing and
    // statements stays 0.
    result.duplicate = duplicateRow(rows);
    if (!result.duplicate.isEmpty())
        return result;
    SideTables t = tablesOf(side);
    Db::Transaction tx;
    Db::Query update(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ? AND 管理人ID = ?").arg(t.table, t.codeColumn));
    Db::Query insert(QStringLiteral("INSERT INTO %1 (管理人ID, %2) VALUES (?, ?)").arg(t.table, t.codeColumn));
    for (const GridRow& r : rows) {
        // A stored row is updated whatever its text. The 管理人ID condition leaves rows of other
        // groups untouched.
        if (r.id != 0) {
            update.run(codeOfText(r.text), r.id, groupId);
            ++result.statements;
        } else if (!r.text.isEmpty()) {
            insert.run(groupId, codeOfText(r.text));
            ++result.statements;
        }
    }
    tx.commit();
    return result;
}

bool deleteManagedRow(Side side, int groupId, qint64 rowId)
{
    SideTables t = tablesOf(side);
    // Matching on both ID and 管理人ID means another group's row ID deletes nothing and returns
    // false.
    return Db::execute(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND 管理人ID = ?").arg(t.table), rowId, groupId) > 0;
}

QString BillTypeItem::text() const
{
    // Example: code "01", name "X" and fixed value give "01 X[定额]".
    return code + QLatin1Char(' ') + name + (fixedValue ? QStringLiteral("[定额]") : QString());
}

std::vector<BillTypeItem> loadBillTypeItems()
{
    using B = BillTypeItem;
    static const Db::Columns<B> columns{
        Db::column("t.票据类型代号", &B::code),
        Db::column("t.票据类型", &B::name),
        Db::column<B>(QStringLiteral("t.定额"),
                      [](B& b, const Db::Query& q, int at) { b.fixedValue = Db::readAs<int>(q, at) == 1; }),
    };
    // The bill-type source runs as a subquery named t, sorted by billTypeSourceOrder.
    return Db::readVector(
        QStringLiteral("SELECT ") + columns.select() +
            QStringLiteral(" FROM (%1) t ORDER BY %2").arg(billTypeSourceSql(), billTypeSourceOrder()),
        {}, columns);
}

} // namespace BillsSettings
