#include "ZELCoreMetadata.h"

#include <ostream>

namespace ZEL {
namespace ZELMultimedia {

namespace {

// A copy of the datum that belongs to its holder alone: a buffer's copy gets bytes of its own even
// when the buffer only refers to someone else's. nil when the bytes cannot be allocated.
std::unique_ptr<ZELObject> ownCopy(const ZELObject& datum) {
    const auto* buffer = dynamic_cast<const ZELRawData*>(&datum);
    if (buffer == nullptr) return std::unique_ptr<ZELObject>(datum.clone());
    auto copy = std::make_unique<ZELRawData>();
    if (buffer->length() != 0 && !copy->allocWithData(buffer->data(), buffer->length())) return nullptr;
    return copy;
}

// A copy of a key-value held by an item, or nil for none.
std::unique_ptr<ZELMetaDataItemKeyValue> copyOf(const std::unique_ptr<ZELMetaDataItemKeyValue>& keyValue) {
    return keyValue != nullptr ? std::make_unique<ZELMetaDataItemKeyValue>(*keyValue) : nullptr;
}

void describeHeld(std::ostream& stream, const char* tag, const ZELObject* held) {
    if (held == nullptr) {
        stream << '<' << tag << "/>\n";
        return;
    }
    stream << '<' << tag << ">\n";
    held->readableDescription(stream);
    stream << "</" << tag << ">\n";
}

}  // namespace

// --- key-value ----------------------------------------------------------------------------------

ZELMetaDataItemKeyValue::ZELMetaDataItemKeyValue(const ZELObject& datum) { data(datum); }

ZELMetaDataItemKeyValue::ZELMetaDataItemKeyValue(const ZELMetaDataItemKeyValue& other) : ZELObject() {
    ZELMetaDataItemKeyValue::_copy(other);
}

ZELMetaDataItemKeyValue::~ZELMetaDataItemKeyValue() = default;

ZELMetaDataItemKeyValue* ZELMetaDataItemKeyValue::createWithOSType(const ZELOSType& code) {
    auto* keyValue = new ZELMetaDataItemKeyValue();
    if (code.value() != 0) keyValue->data(code);
    return keyValue;
}

ZELMetaDataItemKeyValue* ZELMetaDataItemKeyValue::createWithString(const ZELCString& text) {
    auto* keyValue = new ZELMetaDataItemKeyValue();
    if (text.length() != 0) keyValue->data(text);
    return keyValue;
}

ZELMetaDataItemKeyValue* ZELMetaDataItemKeyValue::createWithNumber(const ZELNumber& number) {
    auto* keyValue = new ZELMetaDataItemKeyValue();
    keyValue->data(number);
    return keyValue;
}

ZELMetaDataItemKeyValue* ZELMetaDataItemKeyValue::createWithBinary(const ZELRawData& bytes) {
    auto* keyValue = new ZELMetaDataItemKeyValue();
    if (bytes.length() != 0) keyValue->data(bytes);
    return keyValue;
}

bool ZELMetaDataItemKeyValue::isA(const char* name) const {
    return isAChain(ZELObject::isA(name), name, "ZELMetaDataItemKeyValue");
}

void ZELMetaDataItemKeyValue::defaultStatus() {
    ZELObject::defaultStatus();
    m_data.reset();
}

void ZELMetaDataItemKeyValue::data(const ZELObject& datum) {
    if (&datum == m_data.get() || !datum.isValid() || !_suitableData(datum)) return;
    std::unique_ptr<ZELObject> copy = ownCopy(datum);
    if (copy == nullptr) {
        setError(memAllocErr);
        return;
    }
    m_data = std::move(copy);
}

bool ZELMetaDataItemKeyValue::_suitableData(const ZELObject& datum) const {
    for (const char* kind : {ZELRawData::objectName(), ZELCString::objectName(), ZELNumber::objectName(),
                             ZELOSType::objectName()})
        if (datum.isA(kind)) return true;
    return false;
}

void ZELMetaDataItemKeyValue::_readableDescription(std::ostream& stream) const {
    if (m_data == nullptr) return;
    stream << "<data>";
    m_data->readableDescription(stream);
    stream << "</data>\n";
}

bool ZELMetaDataItemKeyValue::_compare(const ZELObject& other) const {
    const auto& keyValue = dynamic_cast<const ZELMetaDataItemKeyValue&>(other);
    if (isValid() != keyValue.isValid()) return false;
    return !isValid() || m_data->equal(*keyValue.m_data);
}

void ZELMetaDataItemKeyValue::_copy(const ZELObject& other) {
    const auto& keyValue = dynamic_cast<const ZELMetaDataItemKeyValue&>(other);
    m_data.reset();
    if (!keyValue.isValid()) return;
    m_data = ownCopy(*keyValue.m_data);
    if (m_data == nullptr) setError(memAllocErr);
}

// --- item ---------------------------------------------------------------------------------------

ZELMetaDataItem::ZELMetaDataItem(const ZELMetaDataItem& other)
    : ZELObject(),
      m_key(copyOf(other.m_key)),
      m_value(copyOf(other.m_value)),
      m_itemID(other.m_itemID),
      m_regionCode(other.m_regionCode) {}

ZELMetaDataItem::~ZELMetaDataItem() = default;

bool ZELMetaDataItem::isA(const char* name) const { return isAChain(ZELObject::isA(name), name, "ZELMetaDataItem"); }

void ZELMetaDataItem::defaultStatus() {
    ZELObject::defaultStatus();
    m_key.reset();
    m_value.reset();
    m_regionCode.defaultStatus();
    m_itemID = 0;
}

void ZELMetaDataItem::key(const ZELMetaDataItemKeyValue& key) {
    if (&key == m_key.get() || !_suitableKey(key)) return;
    m_key = std::make_unique<ZELMetaDataItemKeyValue>(key);
}

void ZELMetaDataItem::value(const ZELMetaDataItemKeyValue& value) {
    if (&value == m_value.get() || !_suitableValue(value)) return;
    m_value = std::make_unique<ZELMetaDataItemKeyValue>(value);
}

void ZELMetaDataItem::_readableDescription(std::ostream& stream) const {
    describeHeld(stream, "key", m_key.get());
    describeHeld(stream, "value", m_value.get());
    stream << "<itemid>" << m_itemID << "</itemid>\n<regioncode>";
    m_regionCode.readableDescription(stream);
    stream << "</regioncode>\n";
}

bool ZELMetaDataItem::_compare(const ZELObject& other) const {
    const auto& item = dynamic_cast<const ZELMetaDataItem&>(other);
    if (isValid() != item.isValid() || m_itemID != item.m_itemID || !m_regionCode.equal(item.m_regionCode))
        return false;
    if (isValid() && !m_key->equal(*item.m_key)) return false;
    if (m_value == nullptr || item.m_value == nullptr) return m_value == nullptr && item.m_value == nullptr;
    return m_value->equal(*item.m_value);
}

void ZELMetaDataItem::_copy(const ZELObject& other) {
    const auto& item = dynamic_cast<const ZELMetaDataItem&>(other);
    // Both copies are made before either is replaced: copying an item into itself keeps it.
    auto key = copyOf(item.m_key);
    auto value = copyOf(item.m_value);
    m_key = std::move(key);
    m_value = std::move(value);
    m_itemID = item.m_itemID;
    m_regionCode = item.m_regionCode;
}

}  // namespace ZELMultimedia
}  // namespace ZEL
