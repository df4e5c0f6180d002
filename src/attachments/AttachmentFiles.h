#pragma once
// The stored pictures and documents of an attachment record (报销附件图片):
// the block reduction of a picture to its work picture and its icon, the
// JPEG bytes stored, documents stored as they are with their suffix, the
// thumbnails read back, and viewing copies written inside their folder.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

namespace Attachments {

// A value to the nearest whole number, an exact half to the even one.
int nearestEven(double v);

// The work picture's size: 1024 × 768 pixels (15360 × 11520 twips).
constexpr int WorkWidthTwips = 15360;
constexpr int WorkHeightTwips = 11520;
// The icon box: 1125 × 845 twips.
constexpr int IconWidthTwips = 1125;
constexpr int IconHeightTwips = 845;

// How a picture becomes its work picture: the factor (1 and `copy` when
// it fits and is taken as it is) and the work picture's size in pixels.
struct ReductionPlan {
    bool copy = true;
    int factor = 1;
    QSize size; // pixels
};
// A picture of `source` pixels counts as wide when nearest-even(W / H) >= 2;
// a wide one wider than the work picture, or another higher than it, is
// reduced by the smallest whole factor that fits it; otherwise copied.
ReductionPlan workPlan(QSize source);
// The icon of a work picture of `work` pixels: factor nearest-even of the
// width over 1125 twips (wide) or the height over 845 twips, at least 1.
ReductionPlan iconPlan(QSize work);

// Block reduction: target pixel (cx, cy) is the average, component by
// component and rounded to the nearest even, of the diagonal samples
// (x0 + i, y0 + i), i < n, of the block at (cx·n, cy·n); samples beyond the
// source's edge are left out. Target pixels that no block reaches, and
// blocks beyond the target, leave it white.
QImage reduce(const QImage& source, int n, QSize target);

// The work picture and the icon of a picture, each as JPEG bytes.
struct PreparedPicture {
    QByteArray work;
    QByteArray icon;
    QSize workSize;
    QSize iconSize;
};
PreparedPicture preparePicture(const QImage& source);

// The suffix a document is stored with: the text after the last "." of the
// file's name (its folders never count); empty without one.
QString documentSuffix(const QString& path);

// The stored file is a picture exactly when its suffix is "Jpg".
bool isStoredPicture(const QString& suffix);

// Stores one file for the record; returns its ID. `icon` null for a
// document.
qint64 storeFile(qint64 recordId, const QByteArray& data, const QByteArray& icon, const QString& suffix);

// One thumbnail of the strip: the file's ID, its suffix and, for a picture,
// its icon decoded by content (null when the bytes are no picture).
struct Thumbnail {
    qint64 id = 0;
    QString suffix;
    QImage icon;
};
QList<Thumbnail> readThumbnails(qint64 recordId);

void deleteStoredFile(qint64 fileId);

struct StoredFile {
    QByteArray data;
    QString suffix;
};
std::optional<StoredFile> readStoredFile(qint64 fileId);
// An allocation's file bytes by the row's ID; nullopt when gone.
std::optional<QByteArray> readAllocationFile(qint64 fileId);

// A name reduced to a safe base name in its folder: only the part after the
// last "/" or "\", characters no file name may hold replaced by "_", blanks
// and dots at the ends taken off ("..", "/" or an absolute path never leave
// the folder). Empty when nothing is left.
QString safeFileName(const QString& name);

// Writes a viewing copy through the file layer: creates `folder` when
// missing, writes to a hidden part name and renames it over `name`. Returns
// the path written, or the error text for "无法写入文件：" (path and reason).
struct WriteResult {
    QString path;
    QString error; // empty on success
};
WriteResult writeViewingCopy(const QString& folder, const QString& name, const QByteArray& bytes);

// The viewing copy's name of a stored file: "附件." and its suffix.
QString viewingCopyName(const QString& suffix);

} // namespace Attachments
