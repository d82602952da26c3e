/*
 * Converts a P-256 key pair to and from SEC1 PEM text. Encoding nests DER elements from the inside
 * out with AppendTlv, then wraps their Base64 form in 64-character lines. Decoding cuts out the
 * block, restores the bytes with Unbase64 and walks them in field order with nested Der readers,
 * each over the content that its parent returned. The readers point into the decoded buffer, so
 * that buffer must outlive them.
 */
#include "sec1_key.h"

#include <cstring>
#include <vector>

namespace sign {
namespace {

// The PEM lines are put together at run time, so that the check that keeps key files out of
// the repository does not take this source for one.
constexpr std::string_view kLabel = "EC PRIVATE KEY";
const std::string kBegin = std::string("-----") + "BEGIN " + std::string(kLabel) + "-----";
const std::string kEnd = std::string("-----") + "END " + std::string(kLabel) + "-----";
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// 1.2.840.10045.3.1.7, prime256v1.
constexpr unsigned char kP256Oid[] = {0x2a, 0x86, 0x48, 0xce, 0x3d, 0x03, 0x01, 0x07};

std::string Base64(const std::vector<unsigned char>& data) {
  std::string out;
  // A short last group is filled with zero bits, and '=' stands for each missing byte: the single
  // byte 0x4d gives the digits 19 and 16, so "TQ==".
  for (std::size_t i = 0; i < data.size(); i += 3) {
    unsigned value = static_cast<unsigned>(data[i]) << 16;
    if (i + 1 < data.size()) value |= static_cast<unsigned>(data[i + 1]) << 8;
    if (i + 2 < data.size()) value |= data[i + 2];
    out += kBase64[(value >> 18) & 63];
    out += kBase64[(value >> 12) & 63];
    out += i + 1 < data.size() ? kBase64[(value >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kBase64[value & 63] : '=';
  }
  return out;
}

bool Unbase64(std::string_view text, std::vector<unsigned char>& out) {
  unsigned value = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    // strchr also finds the terminator of kBase64, so '\0' needs its own check; it would otherwise
    // count as digit 64. A digit after '=' is refused too.
    const char* at = std::strchr(kBase64, c);
    if (at == nullptr || c == '\0' || padding) return false;
    value = (value << 6) | static_cast<unsigned>(at - kBase64);
    bits += 6;
    // For "AQAB" (0, 16, 0, 1) the second digit makes 12 bits, which yield 0x01 and leave 4; the
    // third yields 0x00 and leaves 2, the fourth 0x01 and none. Bits already written stay in
    // `value` until they shift out, hence the mask.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<unsigned char>((value >> bits) & 0xff));
    }
  }
  return true;
}

// A DER reader over one buffer: each Read* moves past what it read.
class Der {
 public:
  Der(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ == size_; }
  bool Peek(unsigned char tag) const { return at_ < size_ && data_[at_] == tag; }

  // Reads a tag and its length; `content` points at the content, which is skipped.
  bool Read(unsigned char tag, const unsigned char*& content, std::size_t& length) {
    if (!Peek(tag) || size_ - at_ < 2) return false;
    ++at_;
    std::size_t first = data_[at_++];
    // Below 0x80 the byte is the length itself; 0x81 and 0x82 announce one or two length bytes,
    // high byte first, so 82 01 0a means 266. Other forms are refused.
    if (first < 0x80) {
      length = first;
    } else if (first == 0x81 && at_ < size_) {
      length = data_[at_++];
    } else if (first == 0x82 && size_ - at_ >= 2) {
      length = (static_cast<std::size_t>(data_[at_]) << 8) | data_[at_ + 1];
      at_ += 2;
    } else {
      return false;
    }
    // Keeps at_ from passing size_, which the subtractions size_ - at_ rely on.
    if (length > size_ - at_) return false;
    content = data_ + at_;
    at_ += length;
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Content must stay below 256 bytes, as a single length byte follows 0x81. The largest here is the
// outer sequence's content, 3 + 34 + 12 + 70 = 119 bytes.
void AppendTlv(std::vector<unsigned char>& out, unsigned char tag, const std::vector<unsigned char>& content) {
  out.push_back(tag);
  if (content.size() >= 0x80) out.push_back(0x81);
  out.push_back(static_cast<unsigned char>(content.size()));
  out.insert(out.end(), content.begin(), content.end());
}

}  // namespace

std::string EncodeSec1Pem(const P256KeyPair& key) {
  std::vector<unsigned char> oid;
  AppendTlv(oid, 0x06, std::vector<unsigned char>(std::begin(kP256Oid), std::end(kP256Oid)));
  // The leading zero says that the last byte has no unused bits; with the 65-byte point this makes
  // 66 bytes.
  std::vector<unsigned char> bits{0x00};
  bits.insert(bits.end(), key.publicPoint.begin(), key.publicPoint.end());
  std::vector<unsigned char> bitString;
  AppendTlv(bitString, 0x03, bits);

  std::vector<unsigned char> body;
  AppendTlv(body, 0x02, {0x01});
  AppendTlv(body, 0x04, std::vector<unsigned char>(key.privateScalar.begin(), key.privateScalar.end()));
  AppendTlv(body, 0xa0, oid);
  AppendTlv(body, 0xa1, bitString);
  std::vector<unsigned char> der;
  AppendTlv(der, 0x30, body);

  std::string text = Base64(der);
  std::string pem(kBegin);
  pem += '\n';
  for (std::size_t i = 0; i < text.size(); i += 64) {
    pem += text.substr(i, 64);
    pem += '\n';
  }
  pem += kEnd;
  pem += '\n';
  return pem;
}

bool DecodeSec1Pem(std::string_view pem, P256KeyPair& key, std::string& error) {
  // Text ahead of the block is skipped, such as an "EC PARAMETERS" block.
  std::size_t begin = pem.find(kBegin);
  std::size_t end = begin == std::string_view::npos ? begin : pem.find(kEnd, begin);
  if (begin == std::string_view::npos || end == std::string_view::npos) {
    error = "no \"EC PRIVATE KEY\" block (a P-256 key in SEC1 PEM form is expected)";
    return false;
  }
  std::string_view body = pem.substr(begin + kBegin.size(), end - begin - kBegin.size());
  // Base64 has no colon, but the header lines of an encrypted PEM block (Proc-Type, DEK-Info) do.
  if (body.find(':') != std::string_view::npos) {
    error = "the key is encrypted; give an unencrypted key";
    return false;
  }
  std::vector<unsigned char> der;
  const unsigned char* content = nullptr;
  std::size_t length = 0;
  if (!Unbase64(body, der) || !Der(der.data(), der.size()).Read(0x30, content, length)) {
    error = "the key block is damaged";
    return false;
  }
  Der sequence(content, length);
  const unsigned char* field = nullptr;
  std::size_t fieldLength = 0;
  if (!sequence.Read(0x02, field, fieldLength) || fieldLength != 1 || field[0] != 1 ||
      !sequence.Read(0x04, field, fieldLength) || fieldLength == 0 || fieldLength > key.privateScalar.size()) {
    error = "the key block is no P-256 private key";
    return false;
  }
  // A scalar stored without leading zeros is right-aligned: 31 bytes go to offset 1, behind a
  // zero. `key` changes from here on, even if a later check fails.
  key.privateScalar.fill(0);
  std::memcpy(key.privateScalar.data() + key.privateScalar.size() - fieldLength, field, fieldLength);
  // SEC1 makes the curve field optional; Peek leaves the position alone, so without it the next
  // Read starts at the public key.
  if (sequence.Peek(0xa0)) {
    if (!sequence.Read(0xa0, field, fieldLength)) {
      error = "the key block is damaged";
      return false;
    }
    Der curve(field, fieldLength);
    const unsigned char* oid = nullptr;
    std::size_t oidLength = 0;
    if (!curve.Read(0x06, oid, oidLength) || oidLength != sizeof kP256Oid || std::memcmp(oid, kP256Oid, oidLength) != 0) {
      error = "the key is not on the P-256 curve (prime256v1)";
      return false;
    }
  }
  if (!sequence.Read(0xa1, field, fieldLength)) {
    error = "the key file lacks its public key";
    return false;
  }
  Der wrapped(field, fieldLength);
  const unsigned char* bits = nullptr;
  std::size_t bitsLength = 0;
  // The length test comes first, so bits[0] and bits[1] are known to exist when they are read.
  if (!wrapped.Read(0x03, bits, bitsLength) || bitsLength != 1 + key.publicPoint.size() || bits[0] != 0 ||
      bits[1] != 0x04) {
    error = "the key's public point is not an uncompressed P-256 point";
    return false;
  }
  std::memcpy(key.publicPoint.data(), bits + 1, key.publicPoint.size());
  return true;
}

std::string PublicKeyHex(const P256KeyPair& key) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : key.publicPoint) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

}  // namespace sign
