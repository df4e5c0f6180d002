#pragma once
// Bill-manager groups, their member posts and the departments and bill
// types each group manages: the rules and storage behind the settings
// screen. Database functions run on the shared connection and throw
// Db::DbError; writes of several rows are one transaction.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace BillsSettings {

// ---- Text forms ----------------------------------------------------------

// The department text: code, one blank, name (stored whole in 部门).
QString departmentText(const QString& code, const QString& name);
// The post text: code, one blank, name, "[", holder, "]".
QString postText(const QString& code, const QString& name, const QString& holder);
// The space-separated word at `index` (0 = first), empty when missing.
QString word(const QString& text, int index);

struct PostTextParts {
    QString code;   // before the first "[", cut at its first blank
    QString holder; // after the first "[" up to the next "]"
};
// Nullopt for a text without "[" or whose part before it has no blank
// (possible only by typing).
std::optional<PostTextParts> parsePostText(const QString& text);

// A member's entry in the member list: the department name, a blank, the
// post name, "[", holder, "]".
QString memberEntryText(const QString& deptText, const QString& postName, const QString& holder);

// ---- Groups --------------------------------------------------------------

struct GroupItem {
    int id = 0;
    QString name;
};
// Every group, in key order.
std::vector<GroupItem> loadGroups();
// Adds a group under the trimmed name and returns the key the insert made;
// nullopt, with nothing stored, when a group bears that name (compared as
// the database compares). The check and the insert are one transaction.
std::optional<int> addGroup(const QString& name);
// Renames the group to the trimmed name; false, with nothing stored, when
// another group bears it.
bool renameGroup(int groupId, const QString& name);
// Deletes the group with its members, managed departments and bill types
// in one transaction. Bill books and records keep the group's key.
void deleteGroup(int groupId);

// ---- Members -------------------------------------------------------------

// 入库, 领用, 核销, 凭证审核 in this order.
using Rights = std::array<bool, 4>;

struct MemberItem {
    qint64 id = 0;
    QString text; // member entry
};
// The group's members in force whose post the post table knows.
std::vector<MemberItem> groupMemberEntries(int groupId);

struct MemberRow {
    qint64 id = 0;
    int groupId = 0;
    QString dept;     // 部门, the department text
    QString post;     // 岗位
    QString postName; // 岗位名称
    QString holder;   // 姓名, empty when Null
    Rights rights{};
};
// The member with its post's name; nullopt when the row or its post is
// missing.
std::optional<MemberRow> readMember(qint64 memberId);
// Why a member was not stored.
enum class MemberResult {
    Saved,
    UnknownDepartment, // the department's code is not in 职能部门new
    UnknownPost,       // the post is not in 岗位信息new under that department
    AlreadyMember,     // the post is a member of the group in force already
    NotFound,          // the member row is gone
};
struct MemberSave {
    MemberResult result = MemberResult::Saved;
    qint64 id = 0; // the new key when saved
};
// Adds a member after checking department, post and the group's members in
// the same transaction; an empty holder is stored as Null.
MemberSave addMember(int groupId, const QString& deptText, const QString& postCode, const QString& holder,
                     const Rights& rights);
// Rewrites post, holder and rights of one member (the department stays),
// with the checks of addMember against the stored department.
MemberResult updateMember(qint64 memberId, const QString& postCode, const QString& holder, const Rights& rights);
// Deletes that one member row; false when it was not there.
bool deleteMember(qint64 memberId);

// The posts of a department as post texts (an empty bracket for a post
// without a holder), by post code.
QStringList departmentPostTexts(const QString& deptCode);

// ---- Managed departments and bill types ----------------------------------

enum class Side { Departments, BillTypes };

// The code of a grid cell or list text: up to its first blank.
QString codeOfText(const QString& text);

struct ManagedRow {
    qint64 id = 0;
    QString code;
    QString name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};
// The group's stored rows whose code is a known department (bill type).
std::vector<ManagedRow> loadManagedRows(Side side, int groupId);

// One data row of a grid: its stored row's ID (0 for a new row) and its
// text.
struct GridRow {
    qint64 id = 0;
    QString text;
};
struct ManagedSave {
    int statements = 0; // statements run (0: nothing was sent)
    QString duplicate;  // the text of a code listed twice; nothing stored
};
// Stores a grid for the group in one transaction: every stored row is
// rewritten with its code, every new row with a text is added, empty rows
// are skipped. A code listed twice (compared as the database compares)
// stores nothing.
ManagedSave saveManagedRows(Side side, int groupId, const std::vector<GridRow>& rows);
// The text of the first row whose code an earlier row already lists; empty
// when every code is listed once.
QString duplicateRow(const std::vector<GridRow>& rows);
// Deletes one stored row of the group; false when it was not there.
bool deleteManagedRow(Side side, int groupId, qint64 rowId);

struct BillTypeItem {
    QString code;
    QString name;
    bool fixedValue = false; // 定额
    // Code, blank, name and "[定额]" for a fixed-value type.
    QString text() const;
};
// The bill-type source in its order: the bill types, then the admitted
// receipt formats, each by code.
std::vector<BillTypeItem> loadBillTypeItems();

} // namespace BillsSettings
