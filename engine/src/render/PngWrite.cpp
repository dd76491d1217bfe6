#include "render/PngWrite.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "Cores.h"

namespace engine {
namespace {

// Bands of at least this many filtered bytes: smaller ones cost more in
// thread starts and lost matches than they gain.
constexpr std::size_t kMinBandBytes = 256 * 1024;
constexpr int kMaxBands = 8;

void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// One PNG chunk: length, type, data, CRC of type and data.
void chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, std::size_t size) {
  put32(out, static_cast<uint32_t>(size));
  std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

struct Band {
  int firstRow = 0, rows = 0;
  bool last = false;
  std::vector<uint8_t> deflated;
  uLong adler = 1;
  std::size_t rawBytes = 0;
  bool ok = false;
};

// Filters the band's rows ("up": each byte minus the one above it), taking
// `channels` of every pixel's four bytes, and deflates them as raw deflate
// blocks: byte-aligned and not final unless this is the last band, so the
// bands' outputs simply follow each other.
void filterAndDeflate(Band& band, const uint8_t* pixels, int stride, int width, int channels) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  std::vector<uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(band.rows));
  for (int r = 0; r < band.rows; ++r) {
    int y = band.firstRow + r;
    const uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    const uint8_t* above = y == 0 ? nullptr : row - stride;
    uint8_t* out = raw.data() + (rowBytes + 1) * static_cast<std::size_t>(r);
    *out++ = 2;
    if (channels == 4) {
      for (std::size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - (above ? above[i] : 0));
    } else {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
          std::size_t at = static_cast<std::size_t>(x) * 4 + c;
          out[static_cast<std::size_t>(x) * 3 + c] = static_cast<uint8_t>(row[at] - (above ? above[at] : 0));
        }
      }
    }
  }
  band.rawBytes = raw.size();
  band.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  band.deflated.resize(deflateBound(&z, raw.size()) + 16);
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  int rc = deflate(&z, band.last ? Z_FINISH : Z_SYNC_FLUSH);
  band.ok = band.last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0);
  band.deflated.resize(z.total_out);
  deflateEnd(&z);
}

// On its own thread too: out of memory is a failed band, not an end of the
// process.
void deflateBand(Band& band, const uint8_t* pixels, int stride, int width, int channels) {
  try {
    filterAndDeflate(band, pixels, stride, width, channels);
  } catch (const std::bad_alloc&) {
    band.ok = false;
  }
}

}  // namespace

bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int stride, bool keepAlpha,
              std::string* error) {
  if (!pixels || width < 1 || height < 1 || stride < width * 4) {
    *error = "nothing to write";
    return false;
  }
  const int channels = keepAlpha ? 4 : 3;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channels;
  const std::size_t total = (rowBytes + 1) * static_cast<std::size_t>(height);
  int bands = static_cast<int>(std::min<std::size_t>(kMaxBands, std::max<std::size_t>(1, total / kMinBandBytes)));
  bands = std::min({bands, height, static_cast<int>(usableCores())});
  std::vector<Band> work(static_cast<std::size_t>(bands));
  for (int b = 0; b < bands; ++b) {
    work[b].firstRow = static_cast<int>(static_cast<long long>(height) * b / bands);
    work[b].rows = static_cast<int>(static_cast<long long>(height) * (b + 1) / bands) - work[b].firstRow;
    work[b].last = b == bands - 1;
  }
  std::vector<std::thread> threads;
  for (int b = 1; b < bands; ++b) {
    try {
      threads.emplace_back(deflateBand, std::ref(work[b]), pixels, stride, width, channels);
    } catch (const std::system_error&) {
      deflateBand(work[b], pixels, stride, width, channels);  // no thread to be had: here, then
    }
  }
  deflateBand(work[0], pixels, stride, width, channels);
  for (auto& t : threads) t.join();
  uLong adler = work[0].adler;
  for (int b = 0; b < bands; ++b) {
    if (!work[b].ok) {
      *error = "compression failed";
      return false;
    }
    if (b > 0) adler = adler32_combine(adler, work[b].adler, static_cast<z_off_t>(work[b].rawBytes));
  }

  std::vector<uint8_t> out;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.push_back(8);                      // bits per channel
  header.push_back(channels == 4 ? 6 : 2);  // RGBA or RGB
  header.push_back(0);                      // deflate
  header.push_back(0);                      // adaptive filtering (each row names its filter)
  header.push_back(0);                      // no interlace
  chunk(out, "IHDR", header.data(), header.size());
  // One IDAT per band; together they hold one zlib stream: header, the
  // bands' blocks, the checksum of everything filtered.
  for (int b = 0; b < bands; ++b) {
    std::vector<uint8_t>& data = work[b].deflated;
    if (b == 0) data.insert(data.begin(), {0x78, 0x01});
    if (work[b].last) put32(data, static_cast<uint32_t>(adler));
    chunk(out, "IDAT", data.data(), data.size());
  }
  chunk(out, "IEND", nullptr, 0);

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    *error = std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  int writeErrno = errno;
  if (std::fclose(f) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  if (!written) {
    std::remove(path.c_str());
    *error = std::strerror(writeErrno);
    return false;
  }
  return true;
}

}  // namespace engine
