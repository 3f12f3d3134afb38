// sound/stream.h — streamed playback: Ogg Vorbis decoded on the fly into a channel's
// looping buffer, one segment per refill.
//
// Ownership: while a stream plays, its channel holds the only lasting reference to the
// stream control, which holds its reader, which holds the member (and through it the
// archive).  All stream objects are reference counted (a new object has a count of 1).
//
// Timing: a buffer is 8 segments of StreamSize / 8 seconds each.  The prefill covers 4
// segments; each time the play cursor enters the next segment the sound thread decodes
// one more, so the writer stays three segments ahead.  A stream played once ends when
// the played bytes reach its length; a looping stream runs until stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "lib/combase.h"
#include "lib/ref.h"
#include "sound/device_internal.h"
#include "sound/wave_format.h"

struct OggVorbis_File;

namespace sound {

// ---------------------------------------------------------------------------------------
// Readers

// Seek origins of IStreamReader::Seek.
enum StreamOrigin : int { kStreamBegin = 0, kStreamCurrent = 1, kStreamEnd = 2 };

struct IStreamReader : IUnknown {
    static constexpr IID kIid = {0x6b1f3a20, 0x51c4, 0x4d0e, {0x9a, 0x3e, 0x21, 0x7c, 0x55, 0x0d, 0x8e, 0x01}};

    virtual bool Open(const std::u16string& name) = 0;
    // Closes; always 1.
    virtual int Close() = 0;
    // Reads at most `bytes`; the bytes read, 0 at the end or on an error.
    virtual uint32_t Read(void* buffer, uint32_t bytes) = 0;
    // The new position, or −1 when the seek is refused.
    virtual int64_t Seek(int64_t distance, int origin) = 0;
    virtual int64_t Tell() = 0;
    virtual uint64_t GetSize() = 0;
};

// A file on disk; the name is a path (UTF-16).
class CStreamFileReader : public CComImpl<IStreamReader> {
public:
    CStreamFileReader() = default;

    bool Open(const std::u16string& name) override;
    int Close() override;
    uint32_t Read(void* buffer, uint32_t bytes) override;
    int64_t Seek(int64_t distance, int origin) override;
    int64_t Tell() override;
    uint64_t GetSize() override { return m_nSize; }

private:
    ~CStreamFileReader() override;

    int m_hFile = -1;        // invalid while closed
    uint64_t m_nSize = 0;
};

// A member of an archive.  The reader keeps its own position: like a file's, it may lie
// at or past the member's end (where libvorbisfile seeks to learn the length), where
// reads give 0; the member itself is only ever positioned inside.
class CStreamArchiveReader : public CComImpl<IStreamReader> {
public:
    // Holds a reference to `archive` (taken with GetArchive) until destroyed.
    explicit CStreamArchiveReader(IArchive* archive);

    // Releases any open member and opens the named one.
    bool Open(const std::u16string& name) override;
    int Close() override;
    uint32_t Read(void* buffer, uint32_t bytes) override;
    int64_t Seek(int64_t distance, int origin) override;
    int64_t Tell() override;
    uint64_t GetSize() override;

private:
    ~CStreamArchiveReader() override;

    lib::Ref<IArchive> m_pArchive;
    lib::Ref<IArchiveFile> m_pFile;    // the open member, or none
    int64_t m_nPosition = 0;
};

// ---------------------------------------------------------------------------------------
// Stream controls

struct IStreamControl : IUnknown {
    static constexpr IID kIid = {0x6b1f3a21, 0x51c4, 0x4d0e, {0x9a, 0x3e, 0x21, 0x7c, 0x55, 0x0d, 0x8e, 0x02}};

    virtual bool Open(const std::u16string& name) = 0;
    // Frees the channel: buffer stopped and released, the control released (last).
    virtual void Finish(SoundChannel* channel) = 0;
    // 1 started, 0 prefill failed (the caller Finishes), −1 no buffer.
    virtual int Start(SoundChannel* channel, int speedRatio, int attenuation, int pan, bool loop) = 0;
    // Back to the first sample.
    virtual void Rewind(SoundChannel* channel) = 0;
    // Fills `bytes` bytes (PCM, silence where the data ends); returns the bytes decoded.
    virtual uint32_t Read(SoundChannel* channel, void* destination, uint32_t bytes) = 0;
    virtual const WAVEFORMATEX& GetFormat() = 0;
    // PCM bytes of the whole stream.
    virtual uint32_t GetTotalBytes() = 0;
    virtual IStreamReader* GetReader() = 0;
    // The channel's notify codes: kNotifyRefill, kNotifyEnd.
    virtual void OnNotify(SoundChannel* channel, int code) = 0;
    // Segment and buffer size of the channel; flags 0, total and remaining bytes set.
    virtual void ComputeBufferSize(SoundChannel* channel) = 0;
    // Fills the first 4 segments; false when nothing could be decoded.
    virtual bool Prefill(SoundChannel* channel) = 0;
};

// What every stream shares: the format, the reader, the channel life cycle.
class CStreamControl : public CComImpl<IStreamControl> {
public:
    void Finish(SoundChannel* channel) override;
    int Start(SoundChannel* channel, int speedRatio, int attenuation, int pan, bool loop) override;
    void Rewind(SoundChannel*) override {}
    const WAVEFORMATEX& GetFormat() override { return m_Format; }
    IStreamReader* GetReader() override { return m_pReader.get(); }
    void OnNotify(SoundChannel* channel, int code) override;
    bool Prefill(SoundChannel* channel) override;

protected:
    // Takes over the caller's reference to `reader`.
    explicit CStreamControl(IStreamReader* reader) : m_pReader(reader) {}
    ~CStreamControl() override = default;

    WAVEFORMATEX m_Format{};
    lib::Ref<IStreamReader> m_pReader;

private:
    void Refill(SoundChannel* channel);
};

// Ogg Vorbis through libvorbisfile, decoded as 16-bit signed little-endian PCM.
class CStreamControl_Ogg : public CStreamControl {
public:
    // Takes over the caller's reference to `reader`.
    explicit CStreamControl_Ogg(IStreamReader* reader);

    bool Open(const std::u16string& name) override;
    void Rewind(SoundChannel* channel) override;
    uint32_t Read(SoundChannel* channel, void* destination, uint32_t bytes) override;
    uint32_t GetTotalBytes() override { return m_nTotalBytes; }
    void ComputeBufferSize(SoundChannel* channel) override;
    // Clears the decoder and closes the reader.
    void Close();

    // Consecutive decoder errors after which a stream is given up and ends as at its end.
    static constexpr int kMaxDecodeErrors = 32;

private:
    ~CStreamControl_Ogg() override;
    uint32_t Decode(uint8_t* destination, uint32_t bytes);
    void EndAfterDecoderFailure(SoundChannel* channel, uint32_t goodBytesInPass);

    friend struct OggCallbacks;
    uint32_t m_nTotalBytes = 0;
    std::unique_ptr<OggVorbis_File> m_pVorbis;   // user pointer: this control
    bool m_bDecoderOpen = false;
    bool m_bDecoderFailed = false;
    int m_nLink = 0;                             // the chained-stream link being decoded
};

// ---------------------------------------------------------------------------------------
// Playing

// The speed ratio that plays a stream at its recorded rate (1/4096 units).
inline constexpr int kNormalSpeedRatio = 4096;

// Starts the Ogg Vorbis stream `name` on `channel` (0..3, or −1 for the first free one):
// a member of `archive`, or with no archive a disk path.  `speedRatio` is in 1/4096
// units (4096: the recorded rate), `attenuation` and `pan` in hundredths of a decibel.
// The PlayId, or −1 without a device, when the data cannot be decoded, the channel is
// busy or none is free.
int PlayStream(IArchive* archive, const std::u16string& name, int channel, bool loop, int speedRatio,
               int attenuation, int pan);

}  // namespace sound
