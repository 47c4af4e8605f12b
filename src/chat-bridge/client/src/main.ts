// The chat bridge's client: the bridge starts it while it needs the service and talks to it in JSON lines
// (see lines.ts). It ends when its input does, that is when the bridge ends or lets it go.

import { downloadContentFromMessage, getBinaryNodeChild, prepareWAMessageMedia, generateMessageID, S_WHATSAPP_NET } from 'baileys';

import { messageFromJson } from './convert.js';
import { LineChannel, readLines, type Line } from './lines.js';
import { OfflineError, Session } from './session.js';

const MediaKinds: Record<string, 'image' | 'document' | 'audio'> = { image: 'image', document: 'document', audio: 'audio' };

function isMediaAddress(address: string): boolean {
    try {
        const url = new URL(address);
        return url.protocol === 'https:' || (url.protocol === 'http:' && ['127.0.0.1', '[::1]', 'localhost'].includes(url.hostname));
    } catch {
        return false;
    }
}

function text(value: unknown): string {
    return typeof value === 'string' ? value : '';
}

/** Downloads and decrypts a media part, failing as soon as it grows past `max` bytes. */
async function download(part: unknown, kind: string, max: number): Promise<Buffer> {
    const media = messageFromJson({ [`${kind}Message`]: part });
    const fields = (media as unknown as Record<string, { mediaKey?: Uint8Array; directPath?: string; url?: string }>)[`${kind}Message`];
    if (!fields?.mediaKey)
        throw new Error('the message has no media');
    // A sender chooses the address: it is fetched only when encrypted, or when it is on this machine.
    if (!fields.directPath && fields.url && !isMediaAddress(fields.url))
        throw new Error('the media address must be https');
    const stream = await downloadContentFromMessage(
        { mediaKey: fields.mediaKey, directPath: fields.directPath, url: fields.url },
        kind === 'image' ? 'image' : 'audio',
    );
    const chunks: Buffer[] = [];
    let size = 0;
    for await (const chunk of stream) {
        size += chunk.length;
        if (size > max) {
            stream.destroy();
            throw new Error('download too large');
        }
        chunks.push(chunk);
    }
    return Buffer.concat(chunks);
}

async function run(session: Session, request: Line): Promise<unknown> {
    switch (request.op) {
    case 'connect':
        session.connect({
            creds: typeof request.creds === 'string' && request.creds ? request.creds : null,
            pairing: request.pairing === true,
            deviceName: text(request.deviceName),
            version: text(request.version),
            address: text(request.address),
        });
        return null;
    case 'disconnect':
        session.disconnect();
        return null;
    case 'logout':
        await session.logout();
        return null;
    case 'upload': {
        const kind = MediaKinds[text(request.kind)];
        if (!kind)
            throw new Error('unknown media kind');
        const socket = session.online();
        const bytes = Buffer.from(text(request.bytes), 'base64');
        const content =
            kind === 'image'
                ? { image: bytes, jpegThumbnail: '' }
                : kind === 'audio'
                  ? { audio: bytes, mimetype: 'audio/ogg; codecs=opus', seconds: 1 }
                  : { document: bytes, mimetype: 'application/octet-stream' };
        const prepared = (await prepareWAMessageMedia(content as never, { upload: socket.waUploadToServer })) as unknown as Record<string, Record<string, unknown>>;
        const media = prepared[`${kind}Message`]!;
        const base64 = (value: unknown) => (value ? Buffer.from(value as Uint8Array).toString('base64') : '');
        return {
            url: text(media.url),
            directPath: text(media.directPath),
            mediaKey: base64(media.mediaKey),
            fileEncSha256: base64(media.fileEncSha256),
            fileSha256: base64(media.fileSha256),
            fileLength: Number(media.fileLength ?? bytes.length),
        };
    }
    case 'send': {
        const socket = session.online();
        await socket.relayMessage(text(request.chat), messageFromJson(request.message), { messageId: generateMessageID() });
        return null;
    }
    case 'markRead': {
        const socket = session.online();
        const ids = Array.isArray(request.ids) ? request.ids.filter((id): id is string => typeof id === 'string') : [];
        await socket.sendReceipt(text(request.chat), text(request.sender) || undefined, ids, 'read');
        return null;
    }
    case 'download':
        // Media lie on the service's web servers: a download needs no open connection.
        return (await download(request.part, text(request.kind), Number(request.max) || 0)).toString('base64');
    case 'picture': {
        const socket = session.online();
        const result = await socket.query({
            tag: 'iq',
            attrs: { target: text(request.jid), to: S_WHATSAPP_NET, type: 'get', xmlns: 'w:profile:picture' },
            content: [{ tag: 'picture', attrs: { type: 'preview', query: 'url' } }],
        });
        const picture = getBinaryNodeChild(result, 'picture');
        return picture?.attrs?.url ? { url: picture.attrs.url, id: picture.attrs.id ?? '' } : null;
    }
    case 'groupSubject':
        return (await session.online().groupMetadata(text(request.jid))).subject ?? '';
    default:
        throw new Error(`unknown request ${String(request.op)}`);
    }
}

function main(): void {
    const channel = new LineChannel(data => process.stdout.write(data));
    const session = new Session(channel, process.argv.includes('--verbose'));
    readLines(
        line => {
            if (channel.answer(line) || typeof line.id !== 'number')
                return;
            const reply = line.id;
            run(session, line).then(
                value => channel.write({ reply, ok: true, value: value ?? null }),
                (error: unknown) =>
                    channel.write({
                        reply,
                        ok: false,
                        error: error instanceof Error ? error.message : String(error),
                        offline: error instanceof OfflineError,
                    }),
            );
        },
        () => {
            session.disconnect();
            process.exit(0);
        },
    );
}

main();
