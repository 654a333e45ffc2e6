#pragma once
// A list of text lines written by index, for the pages shown in the table's place.

#include <QListWidget>

#include <cstdint>
#include <string>
#include <string_view>

namespace controls {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void Clear() { clear(); }
    // index == Count() appends a line, a smaller index replaces that line;
    // other indexes are ignored. Texts are UTF-8.
    void SetLine(std::int32_t index, std::string_view text);
    std::int32_t Count() const { return count(); }
    std::string Line(std::int32_t index) const;
};

}  // namespace controls
