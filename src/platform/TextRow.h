#pragma once
// Where the texts of one row go, column after column: a grid's new row as
// the grid is filled, or a list. Each text is copied before add returns,
// so a row's figures can be written in a buffer on the stack and names
// passed without a copy.

#include <QString>
#include <QStringList>
#include <QStringView>

class TextRow {
public:
    virtual void add(QStringView text) = 0;

protected:
    ~TextRow() = default;
};

// A row's texts into a list.
class TextListRow final : public TextRow {
public:
    explicit TextListRow(QStringList& list) : list_(list) {}
    void add(QStringView text) override { list_ << text.toString(); }

private:
    QStringList& list_;
};
