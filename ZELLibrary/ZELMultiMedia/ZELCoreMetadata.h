// One entry of a media file's metadata: key-values holding one datum (bytes, a string, a number or
// a four-character code) and the item that pairs a key with a value under an identifier.
#pragma once

#include <cstdint>
#include <memory>

#include "ZELNumber.h"
#include "ZELOSType.h"
#include "ZELRawData.h"
#include "ZELString.h"

namespace ZEL {
namespace ZELMultimedia {

// Holds one datum of its own, never the caller's object; valid exactly while it holds one.
class ZELMetaDataItemKeyValue : public ZELObject {
public:
    ZELMetaDataItemKeyValue() = default;
    explicit ZELMetaDataItemKeyValue(const ZELObject& datum);
    ZELMetaDataItemKeyValue(const ZELMetaDataItemKeyValue& other);
    ~ZELMetaDataItemKeyValue() override;

    // Each gives a new key-value that the caller owns, without a datum when the argument is the
    // code 0, an empty string or an empty buffer.
    static ZELMetaDataItemKeyValue* createWithOSType(const ZELOSType& code);
    static ZELMetaDataItemKeyValue* createWithString(const ZELCString& text);
    static ZELMetaDataItemKeyValue* createWithNumber(const ZELNumber& number);
    static ZELMetaDataItemKeyValue* createWithBinary(const ZELRawData& bytes);

    static const char* objectName() { return "ZELMetaDataItemKeyValue"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    bool isValid() const override { return m_data != nullptr; }
    void defaultStatus() override;

    ZELMetaDataItemKeyValue& operator=(const ZELMetaDataItemKeyValue& other) {
        ZELObject::operator=(other);
        return *this;
    }
    ZELMetaDataItemKeyValue& operator=(const ZELObject& datum) {
        data(datum);
        return *this;
    }

    // The datum, owned by the key-value; nil when there is none.
    virtual const ZELObject* data() const { return m_data.get(); }
    // Stores a copy of a valid datum of an accepted kind; anything else leaves the key-value as it
    // is. A buffer's copy always owns its bytes, also when the buffer only refers to someone else's.
    virtual void data(const ZELObject& datum);

protected:
    ZELObject* _clone() const override { return new ZELMetaDataItemKeyValue(*this); }
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    // A byte buffer, a string, a number or a four-character code.
    virtual bool _suitableData(const ZELObject& datum) const;

private:

    std::unique_ptr<ZELObject> m_data;
};

// A metadata entry: key and value (copies of valid key-values), an identifier and a region code.
// Valid exactly while it holds a key; it exists while its identifier is not 0.
class ZELMetaDataItem : public ZELObject {
public:
    ZELMetaDataItem() = default;
    ZELMetaDataItem(const ZELMetaDataItem& other);
    ZELMetaDataItem& operator=(const ZELMetaDataItem& other) {
        ZELObject::operator=(other);
        return *this;
    }
    ~ZELMetaDataItem() override;

    static const char* objectName() { return "ZELMetaDataItem"; }
    const char* className() const override { return objectName(); }
    bool isA(const char* name) const override;

    bool isValid() const override { return m_key != nullptr; }
    void defaultStatus() override;

    std::uint64_t itemID() const { return m_itemID; }
    void itemID(std::uint64_t id) { m_itemID = id; }
    const ZELCString& regionCode() const { return m_regionCode; }
    ZELCString& regionCode() { return m_regionCode; }

    virtual bool exists() const { return m_itemID != 0; }
    // The key and the value, owned by the item; nil when there is none.
    virtual const ZELMetaDataItemKeyValue* key() const { return m_key.get(); }
    // Stores a copy of a suitable key-value; anything else leaves the item as it is.
    virtual void key(const ZELMetaDataItemKeyValue& key);
    virtual const ZELMetaDataItemKeyValue* value() const { return m_value.get(); }
    virtual void value(const ZELMetaDataItemKeyValue& value);

protected:
    ZELObject* _clone() const override { return new ZELMetaDataItem(*this); }
    void _readableDescription(std::ostream& stream) const override;
    bool _compare(const ZELObject& other) const override;
    void _copy(const ZELObject& other) override;

    // Both accept exactly the valid key-values.
    virtual bool _suitableKey(const ZELMetaDataItemKeyValue& key) const { return key.isValid(); }
    virtual bool _suitableValue(const ZELMetaDataItemKeyValue& value) const { return value.isValid(); }

private:
    std::unique_ptr<ZELMetaDataItemKeyValue> m_key;
    std::unique_ptr<ZELMetaDataItemKeyValue> m_value;
    std::uint64_t m_itemID = 0;
    ZELCString m_regionCode;
};

}  // namespace ZELMultimedia
}  // namespace ZEL
