/*
 * Turns YAML text into a JSON value by driving a yaml-cpp event parser with JsonBuilder.
 * JsonBuilder keeps a stack of open mappings and sequences, adds each finished value to the frame
 * on top, and stores anchored values so that later aliases can copy them. Every value made counts
 * against one running total: scalars, keys, containers, alias copies and the stored copy of each
 * anchored collection. Depth and input size are checked as well, and crossing any limit throws
 * SubscriptionError. read turns yaml-cpp exceptions into SubscriptionError with a 1-based line and
 * column.
 */
#include "panel/subscription/bounded_yaml_reader.h"

#include "panel/subscription/subscription_error.h"
#include "panel/subscription/yaml_scalar.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <istream>
#include <memory>
#include <streambuf>
#include <unordered_map>
#include <vector>

namespace veyra {
namespace {

// Serves the text to the parser in place, without a copy.
class ViewBuffer : public std::streambuf {
public:
    // setg exposes the whole view as the get area. The bytes must stay valid while the parser
    // reads, which holds in read because the buffer and the parser both live within that call.
    explicit ViewBuffer(QByteArrayView bytes) {
        char* begin = const_cast<char*>(bytes.data());  // only ever read
        setg(begin, begin, begin + bytes.size());
    }
};

// Past this many keys a mapping looks its keys up through an index, so that a huge mapping
// cannot make insertion quadratic.
constexpr std::size_t kLinearKeyLookup = 32;

// An open mapping or sequence.
struct Frame {
    // This is the collection being built. It is moved into its parent when the frame closes.
    Json value;
    // This is the collection's anchor. When it is not NullAnchor, close remembers the finished
    // value under it.
    YAML::anchor_t anchor = YAML::NullAnchor;
    // m_values right after this frame's own unit was charged, so close can count the values made
    // inside the frame.
    std::int64_t valuesAtStart = 0;
    // A mapping takes its events as key, value, key, value and so on. key holds the pending key
    // until the value arrives.
    std::string key;
    // hasKey is true while a key is waiting for its value, so the next event is read as that
    // value.
    bool hasKey = false;
    // keyIndex is built only once a mapping reaches kLinearKeyLookup keys. It maps each key to its
    // position in the object.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> keyIndex;
};

// The value an anchor stood for, with the number of values it cost. Each alias charges that count
// again.
struct Anchored {
    Json value;
    std::int64_t valueCount = 0;
};

// Gets parser events in document order and builds the JSON tree bottom-up: scalars are added at
// once, and collections are added when their end event closes them.
class JsonBuilder : public YAML::EventHandler {
public:
    explicit JsonBuilder(const YamlReadLimits& limits) : m_limits(limits) {}

    // Moves out the root. The root stays null when the document held no value.
    Json takeResult() { return std::move(m_root); }

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}

    // A null in key position becomes the key "null" instead of being rejected.
    void OnNull(const YAML::Mark&, YAML::anchor_t anchor) override {
        if (expectsKey()) {
            acceptKey(std::string("null"), anchor, nullptr);
            return;
        }
        addScalar(nullptr, anchor);
    }

    // A key keeps its written text, so the key 1 stays the string "1". Only values are resolved:
    // tag "?" marks a plain scalar for resolvePlain, and any other tag goes through resolveTagged.
    void OnScalar(const YAML::Mark&, const std::string& tag, YAML::anchor_t anchor,
                  const std::string& value) override {
        if (expectsKey()) {
            acceptKey(value, anchor, value);
            return;
        }
        addScalar(
            tag == "?" ? yaml_scalar::resolvePlain(value) : yaml_scalar::resolveTagged(tag, value),
            anchor);
    }

    // An alias to an anchor that was never seen throws. In key position only a scalar may be
    // aliased: a string is used as it is, and another scalar becomes its dump, so 42 gives "42".
    void OnAlias(const YAML::Mark&, YAML::anchor_t anchor) override {
        const auto found = m_anchors.find(anchor);
        if (found == m_anchors.end()) {
            throw SubscriptionError(QStringLiteral("YAML 格式错误：引用了未定义的锚点"));
        }
        const Anchored& anchored = found->second;
        if (expectsKey()) {
            if (!anchored.value.is_primitive()) {
                throw nonScalarKey();
            }
            acceptKey(anchored.value.is_string() ? anchored.value.get<std::string>()
                                                 : anchored.value.dump(),
                      YAML::NullAnchor, Json());
            return;
        }
        // Charged before the copy is made: the limit holds however the aliases nest.
        charge(anchored.valueCount);
        add(Json(anchored.value));
    }

    void OnSequenceStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        open(Json::array(), anchor);
    }
    void OnSequenceEnd() override { close(); }

    void OnMapStart(const YAML::Mark&, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        open(Json::object(), anchor);
    }
    void OnMapEnd() override { close(); }

private:
    // True only inside a mapping that is waiting for its next key. At the top level and in
    // sequences, every event is a value.
    bool expectsKey() const {
        return !m_stack.empty() && m_stack.back().value.is_object() && !m_stack.back().hasKey;
    }

    // The total is cumulative for the whole document and never goes down. The throw happens before
    // the value is built or copied.
    void charge(std::int64_t count) {
        m_values += count;
        if (m_values > m_limits.maxValues) {
            throw SubscriptionError(QStringLiteral("订阅内容过于复杂（超过 %1 个值），已停止解析")
                                        .arg(m_limits.maxValues));
        }
    }

    static SubscriptionError nonScalarKey() {
        return SubscriptionError(QStringLiteral("YAML 映射的键必须是标量"));
    }

    // A key costs one value. An anchored key is remembered by its written text, so a later alias
    // to the key 1 used as a value gives the string "1", not a number.
    void acceptKey(std::string key, YAML::anchor_t anchor, Json anchoredValue) {
        charge(1);
        if (anchor != YAML::NullAnchor) {
            remember(anchor, std::move(anchoredValue), 1);
        }
        Frame& frame = m_stack.back();
        frame.key = std::move(key);
        frame.hasKey = true;
    }

    // The value is copied into the anchor table before it is moved into the tree.
    void addScalar(Json value, YAML::anchor_t anchor) {
        charge(1);
        if (anchor != YAML::NullAnchor) {
            remember(anchor, value, 1);
        }
        add(std::move(value));
    }

    void remember(YAML::anchor_t anchor, Json value, std::int64_t valueCount) {
        m_anchors[anchor] = Anchored{std::move(value), valueCount};
    }

    // A collection in key position is rejected. Since the check is size >= maxDepth before the
    // push, a maxDepth of 64 allows 64 nested levels and the 65th throws.
    void open(Json container, YAML::anchor_t anchor) {
        if (expectsKey()) {
            throw nonScalarKey();
        }
        if (static_cast<int>(m_stack.size()) >= m_limits.maxDepth) {
            throw SubscriptionError(QStringLiteral("订阅内容嵌套过深（超过 %1 层），已停止解析")
                                        .arg(m_limits.maxDepth));
        }
        charge(1);
        Frame frame;
        frame.value = std::move(container);
        frame.anchor = anchor;
        // This is set after charge(1), which is why close adds 1 back when it counts the
        // collection.
        frame.valuesAtStart = m_values;
        m_stack.push_back(std::move(frame));
    }

    // The frame is popped before add, so the finished value goes to the parent frame, or becomes
    // the root when no frame is left.
    void close() {
        Frame frame = std::move(m_stack.back());
        m_stack.pop_back();
        if (frame.anchor != YAML::NullAnchor) {
            // Keeping the copy costs as much as the collection itself.
            const std::int64_t count = m_values - frame.valuesAtStart + 1;
            // For example, an anchored sequence of three scalars gives count = 3 + 1 = 4. Those 4
            // are charged once here for the stored copy, then again at each alias.
            charge(count);
            remember(frame.anchor, frame.value, count);
        }
        add(std::move(frame.value));
    }

    // An empty stack means this is the top-level value. That also covers a document that is only a
    // scalar.
    void add(Json value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return;
        }
        Frame& frame = m_stack.back();
        if (frame.value.is_array()) {
            frame.value.get_ref<Json::array_t&>().push_back(std::move(value));
            return;
        }
        insert(frame, std::move(value));
    }

    // A repeated key keeps its first place and takes the later value.
    static void insert(Frame& frame, Json value) {
        // A repeated key keeps its first position but takes the later value.
        auto& object = frame.value.get_ref<Json::object_t&>();
        // hasKey is cleared first, so the next event is read as a key whichever branch returns.
        frame.hasKey = false;
        if (!frame.keyIndex) {
            // Below the threshold, a key is looked up by a linear scan over the entries in order.
            for (auto& [key, existing] : object) {
                if (key == frame.key) {
                    existing = std::move(value);
                    return;
                }
            }
            object.emplace_back(std::move(frame.key), std::move(value));
            // When the 32nd entry is added, the index is built over every entry so far. Keys are
            // unique at this point because repeats are replaced, so each maps to one position.
            if (object.size() >= kLinearKeyLookup) {
                frame.keyIndex = std::make_unique<std::unordered_map<std::string, std::size_t>>();
                for (std::size_t i = 0; i < object.size(); ++i) {
                    frame.keyIndex->emplace(
                        (object.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
                }
            }
            return;
        }
        // emplace offers the next position. If the key is already there, emplace leaves the map as
        // it is and found gives the old position, so for example a repeated "a" at position 0 is
        // overwritten in place.
        const auto [found, inserted] = frame.keyIndex->emplace(frame.key, object.size());
        if (!inserted) {
            (object.begin() + static_cast<std::ptrdiff_t>(found->second))->second =
                std::move(value);
            return;
        }
        object.emplace_back(std::move(frame.key), std::move(value));
    }

    // This is a reference, so the builder must not outlive the limits it was given. In read, the
    // builder lives within the call, next to m_limits.
    const YamlReadLimits& m_limits;
    std::vector<Frame> m_stack;
    // Keyed by the parser's anchor number. Entries are kept for the whole document.
    std::unordered_map<YAML::anchor_t, Anchored> m_anchors;
    std::int64_t m_values = 0;
    Json m_root;
};

}  // namespace

BoundedYamlReader::BoundedYamlReader(YamlReadLimits limits) : m_limits(limits) {}

// The size is checked on the raw UTF-8 bytes before any parsing.
Json BoundedYamlReader::read(QByteArrayView utf8) const {
    if (utf8.size() > m_limits.maxBytes) {
        throw SubscriptionError(QStringLiteral("订阅内容过大（%1 字节，上限 %2 字节）")
                                    .arg(utf8.size())
                                    .arg(m_limits.maxBytes));
    }
    ViewBuffer buffer(utf8);
    std::istream input(&buffer);
    JsonBuilder builder(m_limits);
    try {
        YAML::Parser parser(input);
        // HandleNextDocument returns false when the input holds no document, and read then returns
        // null. Only the first document is read.
        if (!parser.HandleNextDocument(builder)) {
            return nullptr;
        }
    } catch (const YAML::Exception& error) {
        // yaml-cpp marks count from 0, so 1 is added to the line and the column.
        throw SubscriptionError(QStringLiteral("YAML 格式错误（第 %1 行第 %2 列）：%3")
                                    .arg(error.mark.line + 1)
                                    .arg(error.mark.column + 1)
                                    .arg(QString::fromStdString(error.msg)));
    }
    return builder.takeResult();
}

}  // namespace veyra
