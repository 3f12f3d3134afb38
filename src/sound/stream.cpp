// sound/stream.cpp — stream readers, the stream controls and PlayStream (see stream.h).
//
// A stream's life on its channel, all under the sound lock:
//   PlayStream → Open (decoder) → Start (format, buffer, Prefill of 4 segments, play)
//   sound thread: the play cursor enters the next segment → OnNotify(refill) → Read one
//   segment at the write offset; played bytes reach the total → OnNotify(end) → Finish.
#include "sound/stream.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "lib/assert.h"
#include "lib/text.h"
#include "sound/pcm16.h"
#include "port/file.h"

namespace sound {

// ---------------------------------------------------------------------------------------
// CStreamFileReader

CStreamFileReader::~CStreamFileReader() { Close(); }

bool CStreamFileReader::Open(const std::u16string& name) {
    Close();
    port::FileHandle file = port::OpenFileForRandomRead(lib::Utf16ToUtf8(name));  // regular files only
    if (file == port::kNoFile) return false;
    int64_t size = port::GetFileSize(file);
    if (size < 0) {
        port::CloseFile(file);
        return false;
    }
    m_hFile = file;
    m_nSize = static_cast<uint64_t>(size);
    return true;
}

int CStreamFileReader::Close() {
    if (m_hFile != port::kNoFile) port::CloseFile(m_hFile);
    m_hFile = port::kNoFile;
    m_nSize = 0;
    return 1;
}

uint32_t CStreamFileReader::Read(void* buffer, uint32_t bytes) {
    if (m_hFile == port::kNoFile) return 0;
    return static_cast<uint32_t>(port::ReadFile(m_hFile, buffer, bytes));
}

int64_t CStreamFileReader::Seek(int64_t distance, int origin) {
    static constexpr port::FileOrigin kOrigins[] = {port::FileOrigin::Begin, port::FileOrigin::Current,
                                                    port::FileOrigin::End};
    if (m_hFile == port::kNoFile || origin < kStreamBegin || origin > kStreamEnd) return -1;
    return port::SetFilePointer(m_hFile, distance, kOrigins[origin]);
}

int64_t CStreamFileReader::Tell() { return m_hFile == port::kNoFile ? -1 : port::GetFilePointer(m_hFile); }

// ---------------------------------------------------------------------------------------
// CStreamArchiveReader

CStreamArchiveReader::CStreamArchiveReader(IArchive* archive) : m_pArchive(archive->GetArchive()) {}

CStreamArchiveReader::~CStreamArchiveReader() { Close(); }

bool CStreamArchiveReader::Open(const std::u16string& name) {
    Close();
    m_pFile.Reset(m_pArchive->OpenFile(name));
    m_nPosition = 0;
    return m_pFile != nullptr;
}

int CStreamArchiveReader::Close() {
    m_pFile.Reset();
    return 1;
}

uint32_t CStreamArchiveReader::Read(void* buffer, uint32_t bytes) {
    if (!m_pFile) return 0;
    const int64_t size = static_cast<int64_t>(m_pFile->GetSize());
    if (m_nPosition >= size) return 0;
    if (m_pFile->Tell() != m_nPosition && m_pFile->Seek(m_nPosition, kSeekBegin) != m_nPosition) return 0;
    uint64_t count = std::min<uint64_t>(bytes, static_cast<uint64_t>(size - m_nPosition));
    uint64_t got = m_pFile->Read(buffer, count);
    m_nPosition += static_cast<int64_t>(got);
    return static_cast<uint32_t>(got);
}

int64_t CStreamArchiveReader::Seek(int64_t distance, int origin) {
    if (!m_pFile) return -1;
    int64_t base = origin == kStreamBegin     ? 0
                   : origin == kStreamCurrent ? m_nPosition
                   : origin == kStreamEnd     ? static_cast<int64_t>(m_pFile->GetSize())
                                              : -1;
    if (base < 0 || base + distance < 0) return -1;
    m_nPosition = base + distance;
    return m_nPosition;
}

int64_t CStreamArchiveReader::Tell() { return m_pFile ? m_nPosition : -1; }

uint64_t CStreamArchiveReader::GetSize() { return m_pFile ? m_pFile->GetSize() : 0; }

// ---------------------------------------------------------------------------------------
// CStreamControl

namespace {

constexpr uint32_t kPrefillSegments = 4;

void FillSilence(const WAVEFORMATEX& format, void* destination, uint32_t bytes) {
    std::memset(destination, format.wBitsPerSample == 8 ? 128 : 0, bytes);
}

// rate × ratio / 4096, in 64 bits so no ratio can wrap it.
uint32_t ScaleBySpeedRatio(uint32_t value, int speedRatio) {
    if (speedRatio <= 0) return 0;
    uint64_t scaled = (static_cast<uint64_t>(value) * static_cast<uint64_t>(speedRatio)) >> 12;
    return static_cast<uint32_t>(std::min<uint64_t>(scaled, UINT32_MAX));
}

// The channel's notify handler: the control's OnNotify under the sound lock.
void NotifyStream(SoundChannel* channel, int code) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (channel->m_pControl) channel->m_pControl->OnNotify(channel, code);
}

}  // namespace

int CStreamControl::Start(SoundChannel* channel, int speedRatio, int attenuation, int pan, bool loop) {
    channel->m_nReserved = 0;
    channel->m_nStartPos = channel->m_nReaderPos = static_cast<int>(m_pReader->Tell());
    channel->m_nWriteOffset = 0;
    channel->m_nSegmentEnd = 0;
    channel->m_nPlayedBytes = 0;
    channel->m_nWrapCount = 0;
    channel->m_nLastPlayCursor = 0;   // a new buffer's cursor starts at 0: no false wrap

    channel->m_Format = m_Format;
    channel->m_Format.nSamplesPerSec = ScaleBySpeedRatio(m_Format.nSamplesPerSec, speedRatio);
    channel->m_Format.nAvgBytesPerSec = ScaleBySpeedRatio(m_Format.nAvgBytesPerSec, speedRatio);

    ComputeBufferSize(channel);
    channel->m_pBuffer = CreateStreamBuffer(channel->m_Format, channel->m_nBufferSize);
    if (!channel->m_pBuffer) return -1;
    channel->m_nFlags |= loop ? kChannelPlaying | kChannelLoop : kChannelPlaying;
    if (!Prefill(channel)) return 0;

    channel->m_nPlayId = NextPlayId();
    SoundBuffer* buffer = channel->m_pBuffer;
    buffer->SetPan(std::clamp(pan, -10000, 10000));
    buffer->SetVolume(std::clamp(attenuation, kSilentAttenuation, 0));
    buffer->SetCurrentPosition(0);
    buffer->Play(true);
    return 1;
}

bool CStreamControl::Prefill(SoundChannel* channel) {
    const uint32_t lockBytes = kPrefillSegments * channel->m_nSegmentSize;
    void* lpWrite1 = nullptr;
    void* lpWrite2 = nullptr;
    uint32_t dwLen1 = 0;
    uint32_t dwLen2 = 0;
    if (channel->m_pBuffer->Lock(0, lockBytes, &lpWrite1, &dwLen1, &lpWrite2, &dwLen2) != DS_OK) return false;
    TAMSEL_ASSERT(lpWrite2 == NULL, "sound/stream", 340);
    TAMSEL_ASSERT(dwLen2 == 0, "sound/stream", 341);

    // A looping stream of at most half the prefill is decoded once and copied behind
    // itself while a whole copy fits.  The write offset then lies at the end of the last
    // copy, a whole number of passes in, where the next Read starts the stream again, so
    // the loop is seamless.  (The copies are exactly one pass long; copies of the pass
    // rounded up to whole segments would play the silence or the repeated start between
    // them.)
    auto* bytes = static_cast<uint8_t*>(lpWrite1);
    const uint32_t total = channel->m_nTotalBytes;
    const bool shortLoop = (channel->m_nFlags & kChannelLoop) && total > 0 && total <= dwLen1 / 2;
    uint32_t decoded = Read(channel, bytes, shortLoop ? total : dwLen1);
    if (shortLoop) {
        uint32_t end = total;
        for (; end + total <= dwLen1; end += total) std::memcpy(bytes + end, bytes, total);
        channel->m_nWriteOffset = end;
    } else {
        channel->m_nWriteOffset = dwLen1;
    }
    channel->m_nSegmentEnd = channel->m_nSegmentSize - 1;
    channel->m_nPlayedBytes = 0;
    channel->m_nReaderPos = static_cast<int>(m_pReader->Tell());
    bool stored = channel->m_pBuffer->Unlock(lpWrite1, dwLen1, lpWrite2, dwLen2) == DS_OK;
    return stored && decoded > 0;
}

void CStreamControl::Refill(SoundChannel* channel) {
    void* regions[2] = {nullptr, nullptr};
    uint32_t lengths[2] = {0, 0};
    if (channel->m_pBuffer->Lock(channel->m_nWriteOffset, channel->m_nSegmentSize, &regions[0], &lengths[0],
                                 &regions[1], &lengths[1]) != DS_OK) {
        return;
    }
    for (int i = 0; i < 2; ++i) {
        if (!lengths[i]) continue;
        bool moreData = !(channel->m_nFlags & kChannelDataEnded) || (channel->m_nFlags & kChannelLoop);
        if (moreData) {
            Read(channel, regions[i], lengths[i]);
            channel->m_nReaderPos = static_cast<int>(m_pReader->Tell());
        } else {
            FillSilence(channel->m_Format, regions[i], lengths[i]);
        }
    }
    channel->m_pBuffer->Unlock(regions[0], lengths[0], regions[1], lengths[1]);
    channel->m_nWriteOffset = (channel->m_nWriteOffset + channel->m_nSegmentSize) % channel->m_nBufferSize;
}

void CStreamControl::OnNotify(SoundChannel* channel, int code) {
    if (!channel->m_pBuffer) return;
    if (channel->m_nFlags & kChannelStopRequested) {
        channel->m_pBuffer->Stop();
        Finish(channel);
    } else if (code == kNotifyRefill) {
        Refill(channel);
    } else if (code == kNotifyEnd && (channel->m_nFlags & kChannelDataEnded) && !(channel->m_nFlags & kChannelLoop)) {
        channel->m_pBuffer->Stop();
        Finish(channel);
    }
}

void CStreamControl::Finish(SoundChannel* channel) {
    // The buffer goes away at once, so clearing its first segments first would change
    // nothing anyone could hear.
    if (channel->m_pBuffer) {
        channel->m_pBuffer->Stop();
        ReleaseSoundBuffer(channel->m_pBuffer);
        channel->m_pBuffer = nullptr;
    }
    channel->m_nFlags = 0;
    channel->m_nPlayId = -1;
    IStreamControl* control = channel->m_pControl;
    channel->m_pControl = nullptr;
    SafeRelease(control);   // may delete this control: nothing may follow
}

// ---------------------------------------------------------------------------------------
// CStreamControl_Ogg

// libvorbisfile's callbacks over the control's reader.
struct OggCallbacks {
    static size_t Read(void* destination, size_t size, size_t count, void* source) {
        if (size == 0) return 0;
        auto* control = static_cast<CStreamControl_Ogg*>(source);
        uint64_t bytes = std::min<uint64_t>(static_cast<uint64_t>(size) * count, UINT32_MAX);
        return control->m_pReader->Read(destination, static_cast<uint32_t>(bytes)) / size;
    }
    static int Seek(void* source, ogg_int64_t offset, int whence) {
        auto* control = static_cast<CStreamControl_Ogg*>(source);
        int origin = whence == SEEK_CUR ? kStreamCurrent : whence == SEEK_END ? kStreamEnd : kStreamBegin;
        return control->m_pReader->Seek(offset, origin) < 0 ? -1 : 0;
    }
    static int Close(void*) { return 0; }   // the reader is closed by the control
    static long Tell(void* source) { return static_cast<long>(static_cast<CStreamControl_Ogg*>(source)->m_pReader->Tell()); }
};

CStreamControl_Ogg::CStreamControl_Ogg(IStreamReader* reader) : CStreamControl(reader) {}

CStreamControl_Ogg::~CStreamControl_Ogg() { Close(); }

void CStreamControl_Ogg::Close() {
    if (m_bDecoderOpen) ov_clear(m_pVorbis.get());
    m_bDecoderOpen = false;
    m_pVorbis.reset();
    m_pReader->Close();
}

bool CStreamControl_Ogg::Open(const std::u16string& name) {
    if (!m_pReader->Open(name)) return false;
    static const ov_callbacks callbacks = {&OggCallbacks::Read, &OggCallbacks::Seek, &OggCallbacks::Close,
                                           &OggCallbacks::Tell};
    m_pVorbis = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(this, m_pVorbis.get(), nullptr, 0, callbacks) != 0) {
        m_pVorbis.reset();   // a failed open has cleared the decoder itself
        Close();
        return false;
    }
    m_bDecoderOpen = true;
    const vorbis_info* info = ov_info(m_pVorbis.get(), -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || info->rate > INT_MAX) {
        Close();
        return false;
    }
    // libvorbisfile opens a chained file positioned at its second link; decoding starts
    // from the first sample of the first link.
    if (ov_streams(m_pVorbis.get()) > 1 && ov_pcm_seek(m_pVorbis.get(), 0) != 0) {
        Close();
        return false;
    }
    m_nLink = 0;
    m_Format = MakePcmFormat(static_cast<uint16_t>(info->channels), static_cast<uint32_t>(info->rate), 16);
    // The length comes from the last page's granule position, which a damaged file may
    // set to anything: keep it within what the channel counters hold.
    ogg_int64_t samples = std::max<ogg_int64_t>(ov_pcm_total(m_pVorbis.get(), -1), 0);
    uint64_t total = std::min<uint64_t>(static_cast<uint64_t>(samples) * m_Format.nBlockAlign, INT_MAX);
    m_nTotalBytes = static_cast<uint32_t>(total - total % m_Format.nBlockAlign);
    return true;
}

void CStreamControl_Ogg::Rewind(SoundChannel*) {
    if (m_bDecoderOpen && !m_bDecoderFailed && ov_pcm_seek(m_pVorbis.get(), 0) != 0) m_bDecoderFailed = true;
}

void CStreamControl_Ogg::ComputeBufferSize(SoundChannel* channel) {
    const uint32_t blockAlign = channel->m_Format.nBlockAlign;
    uint32_t segment = blockAlign * m_Format.nSamplesPerSec * static_cast<uint32_t>(StreamSize()) / 8;
    if (segment % blockAlign) segment += blockAlign - segment % blockAlign;
    channel->m_nSegmentSize = segment;
    // Eight segments that do not fit 32 bits are refused by the buffer's size limit.
    channel->m_nBufferSize = static_cast<uint32_t>(std::min<uint64_t>(8ull * segment, UINT32_MAX));
    channel->m_nFlags = 0;
    channel->m_nTotalBytes = GetTotalBytes();
    channel->m_nRemaining = static_cast<int>(GetTotalBytes());
}

// The decoder's own samples are taken (ov_read_float) and converted here four frames at
// a time (sound/pcm16.h), to the same bytes ov_read would give at about a quarter less
// work: its conversion goes one sample at a time.
uint32_t CStreamControl_Ogg::Decode(uint8_t* destination, uint32_t bytes) {
    const uint32_t frameBytes = m_Format.nBlockAlign;
    uint32_t done = 0;
    int errors = 0;
    while (bytes - done >= frameBytes && !m_bDecoderFailed) {
        int link = 0;
        float** planes = nullptr;
        const int request = static_cast<int>(std::min<uint32_t>((bytes - done) / frameBytes, INT_MAX));
        const long frames = ov_read_float(m_pVorbis.get(), &planes, request, &link);
        if (frames == 0) break;   // the end of the data
        if (frames < 0) {         // a hole or a damaged packet: skipped, unless it never ends
            if (++errors >= kMaxDecodeErrors) m_bDecoderFailed = true;
            continue;
        }
        errors = 0;
        if (link != m_nLink) {
            // A chained file whose next link has another channel count cannot go on in
            // this channel's format: its data ends here.
            const vorbis_info* info = ov_info(m_pVorbis.get(), link);
            if (!info || info->channels != m_Format.nChannels) {
                m_bDecoderFailed = true;
                break;
            }
            m_nLink = link;
        }
        InterleavePcm16(planes, m_Format.nChannels, frames, reinterpret_cast<int16_t*>(destination + done));
        done += static_cast<uint32_t>(frames) * frameBytes;
    }
    return done;
}

void CStreamControl_Ogg::EndAfterDecoderFailure(SoundChannel* channel, uint32_t goodBytesInPass) {
    // Ends as at the end of the data: no more passes, and the length is what was good.
    channel->m_nFlags = (channel->m_nFlags | kChannelDataEnded) & ~kChannelLoop;
    channel->m_nTotalBytes = std::min(channel->m_nTotalBytes, goodBytesInPass);
    channel->m_nRemaining = 0;
}

uint32_t CStreamControl_Ogg::Read(SoundChannel* channel, void* destination, uint32_t bytes) {
    auto* out = static_cast<uint8_t*>(destination);
    const bool loop = channel->m_nFlags & kChannelLoop;
    if (channel->m_nFlags & kChannelDataEnded) {
        if (!loop) {
            FillSilence(channel->m_Format, out, bytes);
            return 0;
        }
        channel->m_nRemaining = static_cast<int>(channel->m_nTotalBytes);
        channel->m_nFlags &= ~kChannelDataEnded;
        Rewind(channel);
    }
    uint32_t done = 0;
    uint32_t decoded = 0;
    while (done < bytes) {
        if (channel->m_nRemaining <= 0) {
            // A looping stream goes on from its start, as many times as the request needs.
            if (!loop || channel->m_nTotalBytes == 0) break;
            Rewind(channel);
            channel->m_nRemaining = static_cast<int>(channel->m_nTotalBytes);
        }
        uint32_t take = std::min(static_cast<uint32_t>(channel->m_nRemaining), bytes - done);
        uint32_t got = Decode(out + done, take);
        FillSilence(channel->m_Format, out + done + got, take - got);
        if (m_bDecoderFailed) {
            EndAfterDecoderFailure(channel, channel->m_nTotalBytes - channel->m_nRemaining + got);
            decoded += got;
            done += take;
            break;
        }
        channel->m_nRemaining -= static_cast<int>(take);
        done += take;
        decoded += got;
    }
    FillSilence(channel->m_Format, out + done, bytes - done);
    if (channel->m_nRemaining <= 0) {
        channel->m_nRemaining = 0;
        channel->m_nFlags |= kChannelDataEnded;
    }
    return decoded;
}

// ---------------------------------------------------------------------------------------
// PlayStream

int PlayStream(IArchive* archive, const std::u16string& name, int channel, bool loop, int speedRatio,
               int attenuation, int pan) {
    std::lock_guard<std::recursive_mutex> lock(SoundLock());
    if (!SoundPresent() || channel < -1 || channel >= kChannelCount) return -1;
    IStreamReader* reader = archive ? static_cast<IStreamReader*>(new CStreamArchiveReader(archive))
                                    : static_cast<IStreamReader*>(new CStreamFileReader);
    lib::Ref<CStreamControl_Ogg> control(new CStreamControl_Ogg(reader));
    if (!control->Open(name)) return -1;
    if (channel == -1) {
        for (int i = 0; i < kChannelCount && channel == -1; ++i) {
            if (!Channel(i).m_pBuffer) channel = i;
        }
    }
    if (channel == -1 || Channel(channel).m_pBuffer) return -1;
    SoundChannel& target = Channel(channel);
    target.m_pfnNotify = &NotifyStream;
    target.m_pControl = control.Detach();   // the channel's reference from here on
    switch (target.m_pControl->Start(&target, speedRatio, attenuation, pan, loop)) {
        case 1:
            return WakeOutput() ? target.m_nPlayId : -1;
        case -1:
            SafeRelease(target.m_pControl);
            return -1;
        default:
            target.m_pControl->Finish(&target);   // releases the control
            return -1;
    }
}

}  // namespace sound
