#include "platform/KeptPictures.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <unordered_map>
#include <vector>

namespace Platform {

namespace {

qreal ratioOf(const QPainter* p)
{
    return p->device() ? p->device()->devicePixelRatio() : 1.0;
}

bool opaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

struct KeyHash {
    using is_transparent = void;
    size_t operator()(QStringView key) const noexcept { return qHash(key); }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

// The pictures kept at one pixel ratio, found by their keys without a copy
// of the key. Two generations: a picture found in the older moves to the
// newer, and when the newer holds its budget the older is dropped and the
// newer takes its place. What was shown lately stays kept, and at most
// twice the budget is held.
class Store {
public:
    static constexpr qint64 GenerationBytes = 8 << 20;

    const QPixmap* find(QStringView key)
    {
        if (auto it = newer_.find(key); it != newer_.end())
            return &it->second;
        auto it = older_.find(key);
        if (it == older_.end())
            return nullptr;
        const qint64 size = bytesOf(it->second);
        auto node = older_.extract(it);
        olderBytes_ -= size;
        makeRoom(size);
        newerBytes_ += size;
        return &newer_.insert(std::move(node)).position->second;
    }

    // Keeps a picture under a key not kept yet.
    const QPixmap* insert(QStringView key, QPixmap picture)
    {
        const qint64 size = bytesOf(picture);
        makeRoom(size);
        newerBytes_ += size;
        return &newer_.insert_or_assign(key.toString(), std::move(picture)).first->second;
    }

    qint64 bytes() const { return newerBytes_ + olderBytes_; }

    void clear()
    {
        newer_.clear();
        older_.clear();
        newerBytes_ = olderBytes_ = 0;
    }

private:
    using Pictures = std::unordered_map<QString, QPixmap, KeyHash, KeyEqual>;

    static qint64 bytesOf(const QPixmap& picture)
    {
        return qint64(picture.width()) * picture.height() * picture.depth() / 8;
    }

    void makeRoom(qint64 size)
    {
        if (newerBytes_ + size <= GenerationBytes)
            return;
        older_.swap(newer_);
        newer_.clear();
        olderBytes_ = newerBytes_;
        newerBytes_ = 0;
    }

    Pictures newer_, older_;
    qint64 newerBytes_ = 0, olderBytes_ = 0;
};

// One store for each pixel ratio painted at (mostly one).
std::vector<std::pair<qreal, Store>>& stores()
{
    static std::vector<std::pair<qreal, Store>> all;
    return all;
}

Store& storeFor(qreal ratio)
{
    auto& all = stores();
    for (auto& [r, store] : all)
        if (r == ratio)
            return store;
    return all.emplace_back(ratio, Store()).second;
}

} // namespace

bool keepsPictures(const QPainter* p)
{
    return p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster &&
           p->deviceTransform().type() <= QTransform::TxTranslate;
}

QStringView fontCode(const QFont& font)
{
    thread_local QFont last;
    thread_local char16_t code[2] = {0, 0};
    thread_local QHash<QString, quint32> codes;
    if (code[0] == 0 || !font.isCopyOf(last)) {
        last = font;
        const QString key = font.key();
        auto it = codes.constFind(key);
        if (it == codes.cend())
            it = codes.insert(key, quint32(codes.size()));
        code[0] = char16_t(0x100 + (*it >> 16));
        code[1] = char16_t(*it & 0xFFFF);
    }
    return QStringView(code, 2);
}

const QPixmap* keptPicture(const QPainter* p, QStringView key)
{
    return storeFor(ratioOf(p)).find(key);
}

const QPixmap* keepPicture(const QPainter* p, QStringView key, const QSize& size, Ground ground,
                           const std::function<void(QPainter&, const QRect&)>& draw)
{
    const qreal ratio = ratioOf(p);
    // Opaque where it can be: copying it is then a plain copy of its rows,
    // where a translucent picture is blended pixel by pixel.
    QImage image(size * ratio, ground == Ground::Filled ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    if (ground == Ground::Clear)
        image.fill(Qt::transparent);
    QPainter ip(&image);
    draw(ip, QRect(QPoint(0, 0), size));
    ip.end();
    if (ground == Ground::Clear && opaque(image))
        image.convertTo(QImage::Format_RGB32);
    return storeFor(ratio).insert(key, QPixmap::fromImage(std::move(image)));
}

void dropKeptPictures()
{
    for (auto& [ratio, store] : stores())
        store.clear();
}

qint64 keptPictureBytes()
{
    qint64 bytes = 0;
    for (const auto& [ratio, store] : stores())
        bytes += store.bytes();
    return bytes;
}

} // namespace Platform
