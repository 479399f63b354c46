#pragma once
// The one way to read bytes that come from outside (files, server streams,
// messages from another process): a cursor over bytes held in memory whose
// every read is checked, in 64-bit arithmetic, against the bytes really
// there. A read that does not fit returns false and moves nothing, so a
// reader of hostile input cannot walk past its buffer however the lengths,
// counts and offsets it reads were forged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data != nullptr ? size : 0) {}
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}
    explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    int64_t Size() const { return static_cast<int64_t>(m_size); }
    int64_t Position() const { return m_position; }
    // What is left from the position on; 0 when the position lies outside.
    int64_t Remaining() const { return IsInside() ? Size() - m_position : 0; }
    bool AtEnd() const { return m_position >= Size(); }
    // True when `count` more bytes can be read from the position.
    bool Has(int64_t count) const { return count >= 0 && IsInside() && count <= Size() - m_position; }

    // A position outside the bytes is allowed (a table offset read from the
    // input may point anywhere); the next read there fails.
    void Seek(int64_t position) { m_position = position; }
    // Moves on by `count` (which may be negative); a sum beyond the 64-bit
    // range leaves the position outside.
    void Skip(int64_t count) {
        if (__builtin_add_overflow(m_position, count, &m_position))
            m_position = -1;
    }

    bool TryReadU8(uint8_t& value) {
        const uint8_t* p = nullptr;
        if (!Take(1, p))
            return false;
        value = p[0];
        return true;
    }
    bool TryReadU16Be(uint16_t& value) { return TryReadUnsigned<2, true>(value); }
    bool TryReadU16Le(uint16_t& value) { return TryReadUnsigned<2, false>(value); }
    bool TryReadU32Be(uint32_t& value) { return TryReadUnsigned<4, true>(value); }
    bool TryReadU32Le(uint32_t& value) { return TryReadUnsigned<4, false>(value); }
    bool TryReadI32Be(int32_t& value) {
        uint32_t u = 0;
        if (!TryReadU32Be(u))
            return false;
        value = static_cast<int32_t>(u);
        return true;
    }
    // The next `count` bytes, which stay valid while the bytes read live.
    bool TryReadBytes(int64_t count, std::span<const uint8_t>& out) {
        const uint8_t* p = nullptr;
        if (!Take(count, p))
            return false;
        out = std::span<const uint8_t>(p, static_cast<size_t>(count));
        return true;
    }
    // The same as characters, for texts in the input.
    bool TryReadChars(int64_t count, std::string_view& out) {
        const uint8_t* p = nullptr;
        if (!Take(count, p))
            return false;
        out = std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(count));
        return true;
    }
    // Copies the next `count` bytes to `out`.
    bool TryCopy(void* out, int64_t count) {
        const uint8_t* p = nullptr;
        if (!Take(count, p))
            return false;
        if (count > 0)
            std::memcpy(out, p, static_cast<size_t>(count));
        return true;
    }

private:
    bool IsInside() const { return m_position >= 0 && m_position <= Size(); }

    // The bytes at the position, moving past them; false (not moving) when
    // fewer than `count` are left.
    bool Take(int64_t count, const uint8_t*& p) {
        if (!Has(count))
            return false;
        p = m_data != nullptr ? m_data + m_position : nullptr;
        m_position += count;
        return true;
    }

    template <int N, bool BigEndian, class T> bool TryReadUnsigned(T& value) {
        const uint8_t* p = nullptr;
        if (!Take(N, p))
            return false;
        T v = 0;
        for (int i = 0; i < N; ++i)
            v = static_cast<T>(v | static_cast<T>(static_cast<T>(p[i]) << (8 * (BigEndian ? N - 1 - i : i))));
        value = v;
        return true;
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    int64_t m_position = 0;
};

} // namespace platform
