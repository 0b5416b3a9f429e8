#include "report/output_device.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/file_queries.h"
#include "data/file_replacement.h"
#include "data/stream_table.h"
#include "lang/variable_store.h"
#include "platform/file_system.h"
#include "platform/clock.h"
#include "platform/platform_defaults.h"
#include "report/device_spec.h"
#include "report/device_translation.h"
#include "report/printer_table.h"
#include "report/serial_device.h"

namespace vendalo {

namespace {

using namespace device_kind;

constexpr std::uint16_t kStartEntries[] = {1, 3, 5, 7, 9};  // sent at open and close
constexpr std::uint16_t kFinishEntries[] = {1};
constexpr TextValue kLineBreak = "\r\n"_tv;
constexpr std::uint8_t kLowSixBits = 63;

// 148 for a feature this system does not have, recorded with its name.
Code FeatureMissing(Runtime& rt, TextValue feature) {
  (void)RecordError(rt, 1, module::kDevices, rc::kFeatureRemoved, rc::kFeatureRemoved);
  return SetErrorDetail(rt, rc::kFeatureRemoved, feature);
}

// Makes `code` the last result and publishes the counters.
Code Fail(Runtime& rt, DeviceRecord& d, Code code) {
  d.last_result = code;
  PublishDevice(rt, d);
  return code;
}

// Writes bytes at the end of a file device's stream.  The stream table
// answers the count written, or 65535 as soon as the platform takes less.
Code WriteStream(Runtime& rt, const DeviceRecord& d, TextValue bytes) {
  const std::uint16_t w = rt.store<StreamTable>().Write(d.handle, StreamTable::kAtEnd, bytes);
  if (w == bytes.size()) return rc::kOk;
  return IsError(w) ? w : rc::kFileIo;
}

// Hands the output a file device holds to its stream.
Code WriteHeld(Runtime& rt, DeviceRecord& d) {
  if (d.pending == 0) return rc::kOk;
  const std::uint16_t n = d.pending;
  d.pending = 0;
  return WriteStream(rt, d, TextValue(d.held(), n));
}

// Collects the bytes of one piece of output and hands them to the file or
// serial port in chunks; the pieces of one text share one serial limit.
class Sender final {
 public:
  Sender(Runtime& rt, DeviceRecord& d)
      : rt_(rt), d_(d), started_(ClockOf(rt.platform()).Ticks()) {}

  [[nodiscard]] Code Put(TextValue bytes) {
    for (std::uint16_t i = 0; i < bytes.size();) {
      if (used_ == sizeof buf_) {
        Code c = Flush();
        if (c) return c;
      }
      std::size_t n = std::min<std::size_t>(sizeof buf_ - used_, bytes.size() - i);
      std::memcpy(buf_ + used_, bytes.ptr + i, n);
      used_ += n;
      i = static_cast<std::uint16_t>(i + n);
    }
    return rc::kOk;
  }

  [[nodiscard]] Code Flush() {
    if (used_ == 0) return rc::kOk;
    const std::uint16_t n = static_cast<std::uint16_t>(used_);
    used_ = 0;
    if (d_.kind & kFile) {
      // Held in the record until a block is full (WriteHeld).
      char* held = d_.held();
      if (!held) return WriteStream(rt_, d_, TextValue(buf_, n));
      if (d_.pending + n > kDeviceBufferSize) {
        if (Code c = WriteHeld(rt_, d_)) return c;
      }
      std::memcpy(held + d_.pending, buf_, n);
      d_.pending = static_cast<std::uint16_t>(d_.pending + n);
      return rc::kOk;
    }
    if (d_.kind & kSerial) {
      return WriteSerialDevice(rt_, d_.handle, d_.name(), buf_, n, started_);
    }
    return rc::kUnstated;
  }

 private:
  Runtime& rt_;
  DeviceRecord& d_;
  std::uint64_t started_;
  char buf_[512];
  std::size_t used_ = 0;
};

// Sends printer table entries of the device's type as they stand.
Code SendEntries(Runtime& rt, DeviceRecord& d, const std::uint16_t* entries,
                 std::size_t count) {
  Sender s(rt, d);
  for (std::size_t k = 0; k < count; ++k) {
    // Copied first: the view lives in the string area.
    char seq[kPrinterEntrySize];
    TextValue e = PrinterEntry(rt, entries[k], d.printer_type);
    std::memcpy(seq, e.ptr, e.size());
    Code c = s.Put(TextValue(seq, e.size()));
    if (c) return c;
  }
  return s.Flush();
}

// Records a failure to open or replace the file `name` of a device as
// the stream table records its own (the name as detail): 65535.
std::uint16_t FailFile(Runtime& rt, std::uint16_t module_id, Code code, TextValue name) {
  (void)RecordError(rt, 1, module_id, code, code);
  (void)SetErrorDetail(rt, code, name, true);
  return StreamTable::kFailed;
}

// Whether the rewrite of `target` can go through a temporary file: the
// names fit the stream table, and the file is missing or is a plain file
// that may be written.  Anything else (a folder, a read-only file) is
// opened in place as before, which refuses it at the open.
bool CanReplace(FileSystem& fs, TextValue target) {
  if (target.empty() || target.size() >= StreamTable::kMaxName ||
      ReplacementName(target.view()).size() >= StreamTable::kMaxName) {
    return false;
  }
  FileInfo info;
  const PlatformError e = fs.Stat(target.view(), &info);
  if (e == perr::kNotFound || e == perr::kPathNotFound) return true;
  if (e != perr::kOk) return false;
  using namespace file_attr;
  return (info.attributes & (kDirectory | kSystem | kReadOnly)) == 0;
}

// Opens a fresh temporary file beside `target` for a device that rewrites
// it; CloseDevice puts it in the old file's place.  The stream number, or
// 65535 with the error recorded under the target's name.
std::uint16_t OpenReplacement(Runtime& rt, DeviceRecord& d, TextValue target) {
  FileSystem& fs = FilesOf(rt.platform());
  std::string temp;
  std::unique_ptr<File> made;
  if (CreateReplacement(fs, target.view(), &temp, &made) != perr::kOk) {
    return FailFile(rt, module::kStreams, rc::kFileNotFound, target);
  }
  if (made->Close() != perr::kOk) {
    (void)fs.Delete(temp);
    return FailFile(rt, module::kStreams, rc::kFileNotFound, target);
  }
  const std::uint16_t stream = rt.store<StreamTable>().Open(
      TextValue::Of(temp), open_flag::kAppend | open_flag::kQuiet);
  if (stream >= StreamTable::kEntries) {
    (void)fs.Delete(temp);
    return FailFile(rt, module::kStreams, stream, target);
  }
  d.replaces.assign(target.view());
  d.temporary = std::move(temp);
  return stream;
}

// Opens the file of a file device: the stream number, or 65535.
std::uint16_t OpenDeviceFile(Runtime& rt, DeviceRecord& d, TextValue name) {
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  TextValue target = name;
  if (ListFind(kUnixPrinterNames, name, ',') != 0 ||
      (d.printer_codes() && PrintToFileMode(rt))) {
    target = kUnixPrinterFile;
  }
  if (d.kind & (kPrinterPort | kSerial)) {
    TextValue variable = rs.PushConcat(name, "$"_tv);
    if (variable.present() && ReadVariable(rt, variable) == rc::kOk) {
      TextValue redirect = rs.TopText();
      if (!redirect.empty()) target = redirect;
    }
  }
  if ((d.kind & kLowSixBits) == kFile) {
    TextValue ext = TextLower(rt, DeviceNameExtension(target));
    if (ListFind(kAppendExtensions, ext, ',') == 0) {
      // Rewritten: the new output goes to a temporary file, so that the
      // old file stays whole until a print has gone well.
      if (CanReplace(FilesOf(rt.platform()), target)) return OpenReplacement(rt, d, target);
      (void)DeleteFile(rt, target);
    }
  }
  return rt.store<StreamTable>().Open(target, open_flag::kAppend);
}

// Closes the temporary file of a rewriting device and, when `keep`, puts
// it in the place of the old file; otherwise (or when that fails) removes
// it, leaving the old file as it was.  0, or 131 when the file cannot be
// flushed, closed or put in place (recorded with the file's name).
Code CloseReplacement(Runtime& rt, DeviceRecord& d, bool keep) {
  StreamTable& streams = rt.store<StreamTable>();
  FileSystem& fs = FilesOf(rt.platform());
  Code c = rc::kOk;
  if (keep) {
    File* f = streams.file(d.handle);
    if (!f || f->Flush() != perr::kOk) c = rc::kFileIo;
  }
  const Code closed = streams.Close(d.handle);
  if (c == rc::kOk) c = closed;
  if (keep && c == rc::kOk && fs.Replace(d.temporary, d.replaces) != perr::kOk) c = rc::kFileIo;
  if (!keep || c != rc::kOk) (void)fs.Delete(d.temporary);
  if (keep && c != rc::kOk) {
    (void)FailFile(rt, module::kDevices, c, TextValue::Of(d.replaces));
  }
  d.temporary.clear();
  d.replaces.clear();
  return c;
}

// Writes one piece (no width split left to do) and moves the counters.
Code WritePiece(Runtime& rt, DeviceRecord& d, TextValue piece) {
  if (d.kind == kAny) return Fail(rt, d, FeatureMissing(rt, kPlatformPrinterName));
  if (d.kind & kConsole) return Fail(rt, d, FeatureMissing(rt, "DevConPrint"_tv));
  if (d.kind & kPdf) return Fail(rt, d, FeatureMissing(rt, "Pdf_DevPrint"_tv));
  DeviceEncoder enc(rt, d.kind, d.printer_type);
  Sender s(rt, d);
  for (std::uint16_t i = 0; i < piece.size(); ++i) {
    unsigned char t = enc.Translate(piece.at(i));
    Code c = s.Put(enc.Output(&t));
    if (c) return Fail(rt, d, c);
  }
  Code c = s.Flush();
  if (c) return Fail(rt, d, c);
  // Translation leaves CR and LF where they are and keeps the length, so
  // the piece counts as its translation would.
  CountDeviceText(d, piece);
  if (d.width && d.column > d.width) {
    c = s.Put(kLineBreak);
    if (!c) c = s.Flush();
    if (c) return Fail(rt, d, c);
    NextDeviceLine(d);
  }
  return rc::kOk;
}

bool CanWrite(const DeviceRecord& d) {
  return d.is_open() || d.kind == kAny || (d.kind & (kConsole | kPdf));
}

}  // namespace

Code OpenDevice(Runtime& rt, TextValue spec, DeviceRecord* d) {
  if (d->is_open() || d->name_block) (void)CloseDevice(rt, *d);
  *d = DeviceRecord();
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  // The table and the catalog may be loaded below, which moves the string
  // area; the device specification may lie there.
  if (spec.present()) spec = rs.PushCopy(spec);
  if (spec.missing()) return Fail(rt, *d, spec.code());
  (void)LoadPrinterTable(rt);

  DeviceSpec s;
  Code c = ParseDeviceSpec(rt, spec, &s);
  if (c) return Fail(rt, *d, c);
  d->kind = DeviceKind(rt, s.name);
  d->printer_type = PrinterTypeOf(s.name);
  d->step = s.step;
  d->view = s.view;
  d->lines_per_page = s.has_lines_per_page
                          ? s.lines_per_page
                          : PrinterEntryByte(rt, printer_entry::kLinesPerPage, d->printer_type);
  d->width = s.has_width ? s.width : PrinterEntryByte(rt, printer_entry::kWidth, d->printer_type);
  c = KeepDeviceName(rt, d, s.name);
  if (c) return Fail(rt, *d, c);

  std::uint16_t handle;
  if (d->kind == kAny) {
    handle = FeatureMissing(rt, kPlatformPrinterName);
  } else if (d->kind & kConsole) {
    handle = FeatureMissing(rt, "DevConInit"_tv);
  } else if (d->kind & kPdf) {
    handle = FeatureMissing(rt, "Pdf_DevInit"_tv);
  } else if (d->kind & kFile) {
    handle = OpenDeviceFile(rt, *d, s.name);
  } else {
    handle = OpenSerialDevice(rt, s.name);
  }
  if (IsError(handle)) return Fail(rt, *d, handle);
  d->handle = handle;
  if ((d->kind & kFile) && d->printer_codes()) {
    c = SendEntries(rt, *d, kStartEntries, std::size(kStartEntries));
    if (c) return Fail(rt, *d, c);
  }
  PublishDevice(rt, *d);
  return rc::kOk;
}

Code WriteDevice(Runtime& rt, DeviceRecord& d, TextValue text) {
  if (d.last_result) return d.last_result;
  if (text.missing()) return text.code();
  if (!CanWrite(d)) return rc::kFileNotInit;
  std::uint16_t done = 0;
  do {
    TextValue piece = TextSub(text, done);
    if (d.width && d.column < d.width) {
      std::uint16_t first_line = TextFindAny(piece, 0, "\r\n"_tv, Scan::kPlain);
      if (first_line == kNone) first_line = piece.len;
      const std::uint32_t room = static_cast<std::uint32_t>(d.width) - d.column + 1;
      if (first_line > room) piece = TextSub(piece, 0, static_cast<std::uint16_t>(room));
    }
    Code c = WritePiece(rt, d, piece);
    if (c) return c;
    done = static_cast<std::uint16_t>(done + piece.len);
  } while (done < text.len);
  PublishDevice(rt, d);
  return rc::kOk;
}

Code PositionDevice(Runtime& rt, DeviceRecord& d, std::uint16_t line, std::uint16_t column) {
  if (d.last_result) return d.last_result;
  std::uint32_t a = line ? line : 1;
  std::uint32_t b = column ? column : 1;
  for (;;) {
    if (d.lines_per_page && a > d.lines_per_page) {
      a -= d.lines_per_page;
    } else if (d.width && b > d.width) {
      b -= d.width;
      ++a;
    } else {
      break;
    }
  }
  a = std::min<std::uint32_t>(a, 0xFFFF);
  auto arrived = [&] {
    return d.column <= b && (d.lines_per_page ? d.line == a : d.line >= a);
  };
  while (!arrived()) {
    Code c = WriteDevice(rt, d, kLineBreak);
    if (c) return c;
  }
  static constexpr char kBlanks[] =
      "                                                                ";
  while (d.column < b) {
    std::uint32_t n = std::min<std::uint32_t>(b - d.column, sizeof kBlanks - 1);
    Code c = WriteDevice(rt, d, TextValue(kBlanks, static_cast<std::uint16_t>(n)));
    if (c) return c;
  }
  PublishDevice(rt, d);
  return rc::kOk;
}

Code FinishDevice(Runtime& rt, DeviceRecord& d) {
  if (d.last_result) return d.last_result;
  if (d.kind == kAny) return Fail(rt, d, FeatureMissing(rt, kPlatformPrinterName));
  if (d.kind & kConsole) return Fail(rt, d, FeatureMissing(rt, "DevConManage"_tv));
  if (!d.is_open()) return rc::kOk;
  if (d.printer_codes()) {
    Code c = SendEntries(rt, d, kFinishEntries, std::size(kFinishEntries));
    if (c) return Fail(rt, d, c);
  }
  // A file (not a printer port) with view on would now be shown to the
  // user by a child process; this system has none ("ProcessChild" answers
  // 148) and that answer is ignored, so nothing more happens.
  d.finished = true;
  return rc::kOk;
}

Code CloseDevice(Runtime& rt, DeviceRecord& d) {
  Code result = rc::kOk;
  if (d.is_open()) {
    // The output of a rewrite that did not go well is thrown away: nothing
    // more is written to its temporary file.
    const bool rewrite = !d.temporary.empty();
    const bool complete = d.finished && d.last_result == rc::kOk;
    if (!rewrite || complete) {
      if (d.last_result == rc::kOk && d.printer_codes()) {
        result = SendEntries(rt, d, kStartEntries, std::size(kStartEntries));
      }
      if (d.kind & kFile) {
        // The held output is written even after a failed write, so that a
        // file written in place holds everything that was accepted before
        // the failure.
        const Code held = WriteHeld(rt, d);
        if (result == rc::kOk) result = held;
      }
    }
    if (rewrite) {
      const Code replaced = CloseReplacement(rt, d, complete && result == rc::kOk);
      if (result == rc::kOk) result = replaced;
    } else {
      Code closed = (d.kind & kFile) ? rt.store<StreamTable>().Close(d.handle)
                                     : CloseSerialDevice(rt, d.handle);
      if (result == rc::kOk) result = closed;
    }
    d.handle = kNoDeviceHandle;
  }
  d.finished = false;
  ReleaseDeviceName(rt, &d);
  if (result && !d.last_result) d.last_result = result;
  return result;
}

}  // namespace vendalo
