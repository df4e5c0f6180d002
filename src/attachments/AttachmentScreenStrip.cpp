// The attachment screen's picture and document strip: thumbnails, adding,
// deleting and viewing copies.

#include "attachments/AttachmentFiles.h"
#include "attachments/AttachmentRecords.h"
#include "attachments/AttachmentScreen.h"
#include "attachments/AttachmentScreenParts.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/grid/FlexGrid.h"
#include "shell/Connection.h"
#include "shell/LoginRecord.h"
#include "shell/WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

using namespace Attachments;
using namespace Attachments::ScreenParts;

namespace {

// Every thumbnail column gets this same width, so columns moved left after a deletion keep the
// right width.
constexpr int StripColWidth = 1200;

// A fixed 50 × 51 picture of a page: every document's thumbnail.
QImage documentIcon()
{
    // The page picture is drawn once, on the first call, and every later call returns that same
    // image.
    static const QImage icon = [] {
        QImage img(50, 51, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPolygon page({QPoint(10, 4), QPoint(32, 4), QPoint(41, 13), QPoint(41, 47), QPoint(10, 47)});
        p.setBrush(QColor(0xF4, 0xF4, 0xF4));
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
        p.drawPolygon(page);
        p.drawPolyline(QPolygon({QPoint(32, 4), QPoint(32, 13), QPoint(41, 13)}));
        p.setPen(QPen(QColor(0x30, 0x60, 0xB0), 2));
        for (int y = 20; y <= 40; y += 5)
            p.drawLine(15, y, 36, y);
        return img;
    }();
    return icon;
}

} // namespace

// Returns true once the connection is re-established; on a database error it shows the error box
// and returns false, so callers stop before reading.
bool frm报销单附件::reconnect()
{
    try {
        Connection::Reconnect();
        return true;
    } catch (const Db::DbError& e) {
        errorBox(e);
        return false;
    }
}

// Reconnects, reads the record's thumbnails, then rebuilds the strip with one column per stored
// file. A failed read returns before the strip is touched, so the old strip stays on screen.
bool frm报销单附件::发票图片刷新(qint64 recordId)
{
    if (!reconnect())
        return false;
    QList<Thumbnail> thumbs;
    try {
        thumbs = readThumbnails(recordId);
    } catch (const Db::DbError& e) {
        errorBox(e);
        return false;
    }
    // Emptied first so that no old column's image or data carries over into the rebuilt strip.
    MSFlexGrid3->setCols(0);
    FlexGrid::RedrawOff off(MSFlexGrid3);
    MSFlexGrid3->setCols(int(thumbs.size()));
    for (int c = 0; c < thumbs.size(); ++c) {
        const Thumbnail& t = thumbs[c];
        MSFlexGrid3->setColWidth(c, StripColWidth);
        // A stored picture shows its own icon; a document, or a picture whose icon is missing,
        // shows the page drawing.
        MSFlexGrid3->setCellImage(0, c, isStoredPicture(t.suffix) && !t.icon.isNull() ? t.icon : documentIcon());
        // The column's data keeps the stored file's ID; deleting and opening read it back from the
        // current column.
        MSFlexGrid3->setColData(c, t.id);
    }
    // The last thumbnail becomes current, e.g. column 2 of 3; with no thumbnails the current
    // column is left as it was.
    if (!thumbs.isEmpty())
        MSFlexGrid3->setCol(int(thumbs.size()) - 1);
    return true;
}

void frm报销单附件::MSFlexGrid3_Click()
{
    // The delete button is enabled only once a thumbnail has been chosen; 删除图片 disables it again.
    if (MSFlexGrid3->Cols() >= 1)
        LabelButton[2]->setEnabled(true);
}

void frm报销单附件::删除图片()
{
    if (MSFlexGrid3->Cols() == 0)
        return;
    // Any answer other than No goes ahead.
    if (MsgBox(QStringLiteral("确定要删除选定的图片？"), vbYesNo) == vbNo)
        return;
    const int col = MSFlexGrid3->Col();
    // The stored file is deleted before the strip changes; if the delete fails, the strip stays as
    // it was.
    try {
        deleteStoredFile(MSFlexGrid3->ColData(col));
    } catch (const Db::DbError& e) {
        errorBox(e);
        return;
    }
    const int cols = MSFlexGrid3->Cols();
    // The later columns shift one place left over the deleted one. Example: with 4 columns and
    // column 1 deleted, columns 2 and 3 move to 1 and 2, and the count drops to 3.
    for (int c = col; c + 1 < cols; ++c) {
        MSFlexGrid3->setCellImage(0, c, MSFlexGrid3->CellImage(0, c + 1));
        MSFlexGrid3->setColData(c, MSFlexGrid3->ColData(c + 1));
    }
    MSFlexGrid3->setCols(cols - 1);
    LabelButton[2]->setEnabled(false);
}

void frm报销单附件::MSFlexGrid3_DblClick()
{
    if (MSFlexGrid3->Cols() == 0)
        return;
    if (!reconnect())
        return;
    std::optional<StoredFile> file;
    try {
        // Read by the current column's stored ID; if no file comes back, the method ends quietly.
        file = readStoredFile(MSFlexGrid3->ColData(MSFlexGrid3->Col()));
    } catch (const Db::DbError& e) {
        errorBox(e);
        return;
    }
    if (!file)
        return;
    // The copy is named from the stored suffix only, not from the uploaded file's name.
    openCopy(Shell::writableFolder(QStringLiteral("MyPictureFile")), viewingCopyName(file->suffix), file->data);
}

void frm报销单附件::openCopy(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // An empty name is refused before anything is written.
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("附件文件名无效"), vbInformation, PromptTitle);
        return;
    }
    // A non-empty error means nothing was written, so nothing is opened.
    const WriteResult w = writeViewingCopy(folder, name, bytes);
    if (!w.error.isEmpty()) {
        MsgBox(QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(w.path) + QStringLiteral("\r\n") + w.error,
               vbInformation, PromptTitle);
        return;
    }
    Desktop::openWrittenFile(w.path);
}

void frm报销单附件::文件附件处理()
{
    const QString path = Dialogs::openFileName(
        this, QString(),
        anyCaseFilter(QStringLiteral("文档文件"), {QStringLiteral("Doc"), QStringLiteral("Docx"), QStringLiteral("Xls"),
                                                   QStringLiteral("Xlsx"), QStringLiteral("Pdf")}));
    if (path.isEmpty())
        return;
    // The hourglass stays for the whole store and refresh; each message inside suspends it so the
    // box shows the normal cursor.
    Platform::Hourglass wait;
    storeForCurrentRecord(false, path);
}

void frm报销单附件::原图处理()
{
    const QString path = Dialogs::openFileName(
        this, QString(), anyCaseFilter(QStringLiteral("图片文件"), {QStringLiteral("Bmp"), QStringLiteral("Jpg")}));
    if (path.isEmpty())
        return;
    Platform::Hourglass wait;
    storeForCurrentRecord(true, path);
}

void frm报销单附件::storeForCurrentRecord(bool picture, const QString& path)
{
    const auto fail = [](const QString& reason) {
        Platform::Hourglass::suspend normal;
        MsgBox(QStringLiteral("添加附件失败：") + reason);
    };
    const qint64 recordId = currentRecordId();
    // An ID of 0 means the shown record has not been saved, so files can be attached only to saved
    // records.
    if (recordId == 0)
        return fail(QStringLiteral("请先保存附件信息"));
    QByteArray data;
    QByteArray icon;
    QString suffix;
    if (picture) {
        QImageReader reader(path);
        // The format is taken from the file's bytes rather than its extension.
        reader.setDecideFormatFromContent(true);
        const QImage source = reader.read();
        if (source.isNull())
            return fail(reader.errorString());
        // A picture is stored as a JPEG work image plus an icon; if either failed to encode,
        // nothing is stored.
        const PreparedPicture p = preparePicture(source);
        if (p.work.isEmpty() || p.icon.isEmpty())
            return fail(QStringLiteral("图片无法保存为JPEG"));
        data = p.work;
        icon = p.icon;
        suffix = QStringLiteral("Jpg");
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(f.errorString());
        data = f.readAll();
        if (data.isEmpty())
            return fail(QStringLiteral("文件为空"));
        // A document is stored as read, with an empty icon; its thumbnail is the page drawing.
        suffix = documentSuffix(path);
    }
    try {
        storeFile(recordId, data, icon, suffix);
    } catch (const Db::DbError& e) {
        return fail(Db::userMessage(e));
    }
    // The file is stored: a failed refresh says so itself.
    if (!发票图片刷新(recordId))
        return;
    Platform::Hourglass::suspend normal;
    MsgBox(QStringLiteral("票据图片上传完成"));
}
