/*
 * Reads XML from a stream into a flat vector of nodes linked by index, and finds elements and
 * attributes in it by namespace and name. Parse tracks the open element: a start tag appends a
 * node and descends, an end tag climbs back to the parent. The lookups accept a negative index and
 * report nothing found, so the result of one can go straight into the next.
 */
#include "VorleQuib.Core/Documents/XmlTree.h"

#include "VorleQuib.Core/Documents/DocumentReader.h"

#include <QSet>
#include <QXmlStreamReader>

namespace VorleQuib {

namespace {

constexpr int MaxDepth = 512;

/// A part holds few distinct names and namespaces but may hold millions of nodes: every node keeps a shared
/// copy.
class Names {
public:
    // Returns the set's own copy, so that equal names share one implicitly shared QString buffer.
    QString operator()(QStringView name)
    {
        const QString key = name.toString();
        const auto known = names_.constFind(key);
        return known != names_.cend() ? *known : *names_.insert(key);
    }

private:
    QSet<QString> names_;
};

} // namespace

XmlTree XmlTree::Parse(const QByteArray& xml)
{
    XmlTree tree;
    Names names;
    QXmlStreamReader reader(xml);
    int current = -1;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            throw DocumentError("The document declares a document type, which is not allowed.");
        case QXmlStreamReader::StartElement: {
            // The 512th level still passes, the 513th throws.
            if (++depth > MaxDepth)
                throw DocumentError("The document is nested too deeply.");
            if (tree.nodes_.size() >= MaxNodes)
                throw DocumentError("The document is too large.");
            Node node;
            node.Namespace = names(reader.namespaceUri());
            node.Name = names(reader.name());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node.Attributes.push_back(
                    {names(attribute.namespaceUri()), names(attribute.name()), attribute.value().toString()});
            node.Parent = current;
            const int index = static_cast<int>(tree.nodes_.size());
            // Nodes refer to each other by index because push_back may move them all in memory.
            // The index is the size before the append, which is where the new node lands.
            if (current >= 0)
                tree.nodes_[static_cast<size_t>(current)].Children.push_back(index);
            tree.nodes_.push_back(std::move(node));
            current = index;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // For the root this gives -1 again, the mark for being outside any element.
            current = tree.nodes_[static_cast<size_t>(current)].Parent;
            break;
        case QXmlStreamReader::Characters: {
            // Characters outside the root, such as line breaks after it, have no parent to hang
            // from.
            if (current < 0)
                break;
            if (tree.nodes_.size() >= MaxNodes)
                throw DocumentError("The document is too large.");
            Node node;
            node.IsText = true;
            node.Text = reader.text().toString();
            node.Parent = current;
            const int index = static_cast<int>(tree.nodes_.size());
            tree.nodes_[static_cast<size_t>(current)].Children.push_back(index);
            tree.nodes_.push_back(std::move(node));
            break;
        }
        default: break;
        }
    }
    // An error also ends the loop above, so without this test a half-read tree would pass for a
    // whole one.
    if (reader.hasError())
        throw DocumentError("The document's XML is malformed: " + reader.errorString());
    return tree;
}

bool XmlTree::Is(int index, const QString& ns, QLatin1String name) const
{
    if (index < 0)
        return false;
    const Node& node = At(index);
    return !node.IsText && node.Name == name && node.Namespace == ns;
}

int XmlTree::Child(int index, const QString& ns, QLatin1String name) const
{
    if (index < 0)
        return -1;
    for (const int child : At(index).Children)
        if (Is(child, ns, name))
            return child;
    return -1;
}

// An attribute without a prefix has no namespace in XML, even under a default one, so it is found
// only with an empty ns.
std::optional<QString> XmlTree::AttributeOf(int index, const QString& ns, QLatin1String name) const
{
    if (index < 0)
        return std::nullopt;
    for (const Attribute& attribute : At(index).Attributes)
        if (attribute.Name == name && attribute.Namespace == ns)
            return attribute.Value;
    return std::nullopt;
}

} // namespace VorleQuib
