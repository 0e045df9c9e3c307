// The archive's object records and counted strings, as document trailers and stored records hold them.
// Objects of a known class are read until the data ends or is refused; writing what was read and reading it
// again gives the same objects, and a refusal is always ArchiveError, never a read past the data.

#include <bit>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/api/archive.h"
#include "platform/api/memory_file.h"
#include "textlib/archive_helpers.h"

namespace {

// A record with the kinds of fields stored objects hold: numbers, a counted string, a string array.
class FuzzRecord : public Serializable {
public:
    static const SerializableClass theClass;

    const SerializableClass* GetClass() const override { return &theClass; }
    void Serialize(Archive& archive) override {
        if (archive.IsStoring()) {
            archive << m_word << m_number;
        } else {
            archive >> m_word >> m_number;
        }
        SerializeString(m_text, archive);
        SerializeStringArray(m_lines, archive);
    }
    bool operator==(const FuzzRecord& other) const {
        return m_word == other.m_word &&
               std::bit_cast<std::uint64_t>(m_number) == std::bit_cast<std::uint64_t>(other.m_number) &&
               m_text == other.m_text && m_lines == other.m_lines;
    }

private:
    std::uint16_t m_word = 0;
    double m_number = 0;
    std::string m_text;
    std::vector<std::string> m_lines;
};

const SerializableClass FuzzRecord::theClass = {
    "CFuzzRecord", 1, []() -> std::unique_ptr<Serializable> { return std::make_unique<FuzzRecord>(); }};

std::vector<std::unique_ptr<Serializable>> ReadObjects(std::span<const std::uint8_t> bytes) {
    MemoryFile file(bytes);
    Archive archive(file, ArchiveMode::Load);
    std::vector<std::unique_ptr<Serializable>> objects;
    try {
        while (archive.BytesRemaining() > 0 && objects.size() < 64) {
            objects.push_back(archive.ReadObject(&FuzzRecord::theClass));  // null for a null record
        }
    } catch (const ArchiveError&) {
    }
    return objects;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterSerializableClass(FuzzRecord::theClass);
    const std::vector<std::unique_ptr<Serializable>> objects = ReadObjects({data, size});

    MemoryFile written;
    {
        Archive archive(written, ArchiveMode::Store);
        for (const auto& object : objects) {
            archive.WriteObject(object.get());
        }
        archive.Close();
    }
    const std::vector<std::unique_ptr<Serializable>> again = ReadObjects(written.Bytes());
    FUZZ_CHECK(again.size() == objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        FUZZ_CHECK((again[i] == nullptr) == (objects[i] == nullptr));
        FUZZ_CHECK(objects[i] == nullptr || *static_cast<const FuzzRecord*>(again[i].get()) ==
                                                *static_cast<const FuzzRecord*>(objects[i].get()));
    }

    // The same bytes as plain counted strings.
    MemoryFile file({data, size});
    Archive archive(file, ArchiveMode::Load);
    try {
        while (archive.BytesRemaining() > 0) {
            const std::uint64_t before = archive.BytesRemaining();
            const std::string text = archive.ReadString();
            FUZZ_CHECK(text.size() + 4 <= before);
        }
    } catch (const ArchiveError&) {
    }
    return 0;
}
