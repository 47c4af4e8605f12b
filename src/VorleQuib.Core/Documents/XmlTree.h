#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace VorleQuib {

/// An XML part read into a flat list of nodes in document order, so that walking it needs no recursion.
/// Parents come before their children. Document type declarations are refused.
class XmlTree {
public:
    struct Attribute {
        QString Namespace;
        QString Name;
        QString Value;
    };
    struct Node {
        bool IsText = false;
        QString Namespace;
        QString Name;
        /// The text of a text node.
        QString Text;
        std::vector<Attribute> Attributes;
        int Parent = -1;
        std::vector<int> Children;
    };

    /// More nodes than this are refused: the tree costs some hundred bytes a node, and a part may unpack to
    /// 200 MiB of tiny elements. Word processors write a few dozen nodes a paragraph, so this is some thousands
    /// of pages.
    static constexpr size_t MaxNodes = 1'000'000;

    /// Throws DocumentError for malformed XML, a DTD, nesting deeper than any editor writes, or more than
    /// MaxNodes nodes.
    static XmlTree Parse(const QByteArray& xml);

    const std::vector<Node>& Nodes() const { return nodes_; }
    const Node& At(int index) const { return nodes_[static_cast<size_t>(index)]; }
    /// The root element, or -1.
    int Root() const { return nodes_.empty() ? -1 : 0; }

    bool Is(int index, const QString& ns, QLatin1String name) const;
    /// The first child element of that name, or -1.
    int Child(int index, const QString& ns, QLatin1String name) const;
    std::optional<QString> AttributeOf(int index, const QString& ns, QLatin1String name) const;

private:
    std::vector<Node> nodes_;
};

} // namespace VorleQuib
