#pragma once
// A list cell's text as its column makes it: a QString, or a figure (a
// number, an amount, a day) written in place, so that a long list makes
// its figures without an allocation for each cell.

#include <QDate>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <type_traits>

class CellText {
public:
    // The characters a text written in place may have; a longer one goes
    // into a QString.
    static constexpr qsizetype Room = 28;

    CellText() = default;
    CellText(const QString& text) : text_(text) {}
    CellText(QString&& text) : text_(std::move(text)) {}

    // Latin-1 characters (digits, signs, points, separators).
    static CellText latin1(const char* chars, qsizetype n)
    {
        return fromChars(chars, n, [=] { return QString::fromLatin1(chars, n); });
    }

    static CellText utf16(const char16_t* chars, qsizetype n)
    {
        return fromChars(chars, n, [=] { return QString::fromUtf16(chars, n); });
    }

    // A whole number in decimal digits.
    static CellText number(std::int64_t n)
    {
        char digits[24];
        char* p = digits + sizeof(digits);
        std::uint64_t a = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
        do {
            *--p = char('0' + a % 10);
            a /= 10;
        } while (a != 0);
        if (n < 0)
            *--p = '-';
        return latin1(p, digits + sizeof(digits) - p);
    }

    // A day as "yyyy<sep>MM<sep>dd", for the years 1000 to 9999 (a list
    // shows thousands; formatting through the calendar costs more).
    static CellText day(int year, int month, int day, char separator)
    {
        const char text[] = {char('0' + year / 1000),
                             char('0' + year / 100 % 10),
                             char('0' + year / 10 % 10),
                             char('0' + year % 10),
                             separator,
                             char('0' + month / 10),
                             char('0' + month % 10),
                             separator,
                             char('0' + day / 10),
                             char('0' + day % 10)};
        return latin1(text, qsizetype(sizeof(text)));
    }
    // A date so; a year outside those through the calendar, a null date
    // empty.
    static CellText day(const QDate& d, char separator)
    {
        int y = 0, m = 0, dd = 0;
        d.getDate(&y, &m, &dd);
        if (y < 1000 || y > 9999)
            return d.toString(QStringLiteral("yyyy%1MM%1dd").arg(QLatin1Char(separator)));
        return day(y, m, dd, separator);
    }

    QStringView view() const { return size_ >= 0 ? QStringView(chars_, size_) : QStringView(text_); }
    QString toString() const& { return size_ >= 0 ? view().toString() : text_; }
    // A text made as a QString is handed on, not copied.
    QString toString() && { return size_ >= 0 ? view().toString() : std::move(text_); }
    operator QString() const& { return toString(); }
    operator QString() && { return std::move(*this).toString(); }

private:
    template <class Char, class Make> static CellText fromChars(const Char* chars, qsizetype n, Make make)
    {
        CellText t;
        if (n > Room) {
            t.text_ = make();
            return t;
        }
        for (qsizetype i = 0; i < n; ++i)
            t.chars_[i] = char16_t(std::make_unsigned_t<Char>(chars[i]));
        t.size_ = n;
        return t;
    }

    QString text_;
    char16_t chars_[Room] = {};
    qsizetype size_ = -1; // the characters in place, or -1: the text is text_
};
