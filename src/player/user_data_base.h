#pragma once
// The base of the player's records. Each record class has one entry in the key-value store,
// keyed by its class name, whose value is the Base64 text of an MS-NRBF message with the
// record as its root.
#include <memory>
#include <string>
#include <vector>

#include "engine/base64.h"
#include "engine/nrbf.h"

class UserDataBase {
public:
    virtual ~UserDataBase() = default;
    virtual void Save() = 0;
};

// What reading a stored record had to change before the game could use it, one phrase per
// change ("curSelectPlaceListNum 7 became 0").
using Adjustments = std::vector<std::string>;

namespace user_data_detail {

// The program's own library, as the stored messages name it.
inline constexpr const char* kLibraryName = "frontline, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string ReadEntry(const char* className);
// Set by DataBaseRoot::BlockWrites.
bool WritesBlocked();
// Does nothing while writes are blocked.
void WriteEntry(const char* className, const std::string& value);
// Copies an entry that cannot be read to "<ClassName>.unreadable.<UTC time>" and logs why, so
// the record can start from its defaults without losing what the player had saved.
void KeepUnreadable(const char* className, const std::string& value, const std::string& reason);
// Copies an entry that had to be adjusted to "<ClassName>.adjusted.<UTC time>" and logs every
// change in one line.
void KeepAdjusted(const char* className, const std::string& value, const Adjustments& adjusted);
void AddLoaded(std::shared_ptr<UserDataBase> record, void (*forget)());

// A message as Save stores it: the whole growable buffer, zero tail included, in Base64.
std::string EncodeStored(const engine::nrbf::Message& message);
// Throws engine::Base64Error or engine::nrbf::FormatError.
engine::nrbf::Message DecodeStored(const std::string& value);

}  // namespace user_data_detail

// A record class T derives from UserDataBaseOf<T>. T provides a parameterless constructor that
// sets the defaults, `static constexpr const char* kClassName`, `engine::nrbf::Message
// ToMessage() const` and `static T FromMessage(const engine::nrbf::Message&)`, which throws a
// FormatError for a message it cannot take. A record that can mend some of what it reads also
// has `static T FromMessage(const engine::nrbf::Message&, Adjustments&)`, and one whose values
// must fit the content `void BoundToContent(Adjustments&)`, called when it is loaded.
template <class T>
class UserDataBaseOf : public UserDataBase {
public:
    // The record in memory, loaded (or created with its defaults) on first use.
    static T& Inst() {
        if (!inst_) Load();
        return *inst_;
    }

    // Reads the record from the store, or creates and stores it with its defaults when the
    // store holds none, and appends it to DataBaseRoot::userDataBaseList.
    // A record that had to be adjusted is stored as adjusted, its entry as it was kept beside it.
    static void Load() {
        std::string value = user_data_detail::ReadEntry(T::kClassName);
        std::shared_ptr<T> record;
        Adjustments adjusted;
        if (!value.empty()) {
            try {
                record = std::make_shared<T>(FromStored(value, adjusted));
            } catch (const engine::nrbf::FormatError& e) {
                user_data_detail::KeepUnreadable(T::kClassName, value, e.what());
            } catch (const engine::Base64Error& e) {
                user_data_detail::KeepUnreadable(T::kClassName, value, e.what());
            }
        }
        if constexpr (requires(T& t, Adjustments& a) { t.BoundToContent(a); }) {
            if (record) record->BoundToContent(adjusted);
        }
        if (record && !adjusted.empty()) user_data_detail::KeepAdjusted(T::kClassName, value, adjusted);
        inst_ = record ? record : std::make_shared<T>();
        if (!record || !adjusted.empty()) Save(*inst_);
        user_data_detail::AddLoaded(inst_, &Forget);
    }

    void Save() override { Save(static_cast<const T&>(*this)); }

    // The entry's value, and the record read back from one (FormatError or Base64Error), with
    // what had to be mended on the way.
    std::string ToStored() const { return user_data_detail::EncodeStored(static_cast<const T&>(*this).ToMessage()); }
    static T FromStored(const std::string& value, Adjustments& adjusted) {
        engine::nrbf::Message message = user_data_detail::DecodeStored(value);
        if constexpr (requires { T::FromMessage(message, adjusted); }) return T::FromMessage(message, adjusted);
        else return T::FromMessage(message);
    }
    static T FromStored(const std::string& value) {
        Adjustments ignored;
        return FromStored(value, ignored);
    }

    static bool IsLoaded() { return inst_ != nullptr; }

protected:
    // Drops the record from memory; the next Inst reads it from the store again. The dropped
    // copy stays in the list of loaded records.
    static void Unload() { inst_.reset(); }

private:
    // Writes the entry without flushing the store.
    static void Save(const T& data) { user_data_detail::WriteEntry(T::kClassName, data.ToStored()); }
    static void Forget() { inst_.reset(); }

    static inline std::shared_ptr<T> inst_;
};
