// The library's own objects as the bridge reads them: messages and media parts as plain JSON with bytes in
// base64 and 64-bit numbers as numbers, and the reasons a connection ended.

import { areJidsSameUser, DisconnectReason, isJidGroup, proto, type WAMessage } from 'baileys';

import type { Line } from './lines.js';

const ObjectOptions = { longs: Number, bytes: String, enums: Number, defaults: false } as const;

/** A message body as JSON, or null when the message carries none. */
export function messageBody(message: proto.IMessage | null | undefined): Line | null {
    if (!message)
        return null;
    return proto.Message.toObject(proto.Message.fromObject(message), ObjectOptions) as Line;
}

/** The service's message object from its JSON form. */
export function messageFromJson(json: unknown): proto.Message {
    return proto.Message.fromObject(json as Record<string, unknown>);
}

/** Whether a message replaces the text of an earlier one. */
function isEdit(message: proto.IMessage | null | undefined): boolean {
    if (!message)
        return false;
    if (message.editedMessage)
        return true;
    return message.protocolMessage?.type === proto.Message.ProtocolMessage.Type.MESSAGE_EDIT;
}

/** The "message" event of a received message. */
export function messageEvent(info: WAMessage): Line {
    const key = info.key;
    const chat = key.remoteJid ?? '';
    const group = !!isJidGroup(chat);
    return {
        event: 'message',
        id: key.id ?? '',
        chat,
        sender: (group ? key.participant : undefined) ?? chat,
        fromMe: !!key.fromMe,
        isGroup: group,
        isEdit: isEdit(info.message),
        pushName: info.pushName ?? '',
        timestamp: Number(info.messageTimestamp ?? 0),
        body: messageBody(info.message),
    };
}

/** A "receipt" event from the receipt node the service sent, or null for a node without ids. */
export function receiptEvent(
    attrs: Record<string, string>,
    itemIds: string[],
    own: { id?: string; lid?: string } | undefined,
): Line | null {
    const ids = [attrs.id, ...itemIds].filter((id): id is string => !!id);
    if (!ids.length)
        return null;
    const chat = attrs.recipient || attrs.from || '';
    const author = attrs.participant || attrs.from || '';
    return {
        event: 'receipt',
        chat,
        // The account's other devices write as its phone number or as its hidden number, depending on the chat.
        fromOwnUser: [own?.id, own?.lid].some(jid => !!jid && areJidsSameUser(author, jid)),
        type: attrs.type ?? 'delivery',
        ids,
    };
}

export type Ending =
    | { kind: 'loggedOut' }
    | { kind: 'replaced' }
    | { kind: 'outdated' }
    | { kind: 'restart' }
    | { kind: 'refused'; reason: string }
    | { kind: 'banned'; description: string }
    | { kind: 'keepAlive' }
    | { kind: 'timedOut' }
    | { kind: 'dropped'; reason: string };

/** What the end of a connection means, from the library's error. */
export function endingOf(error: unknown): Ending {
    const boom = error as { output?: { statusCode?: number }; message?: string; data?: Record<string, unknown> } | undefined;
    const status = boom?.output?.statusCode;
    const text = boom?.message ?? String(error ?? '');
    // The service's refusal of a connection names its reason by number; 402 is a temporary ban.
    if (text === 'Connection Failure') {
        if (status === 402) {
            const code = boom?.data?.code ?? '';
            const expire = boom?.data?.expire ?? '';
            return { kind: 'banned', description: `code ${String(code)}, expires ${String(expire)}` };
        }
        if (status !== DisconnectReason.loggedOut && status !== 405)
            return { kind: 'refused', reason: `${text} (${status})` };
    }
    switch (status) {
    case DisconnectReason.loggedOut:
        return { kind: 'loggedOut' };
    case DisconnectReason.connectionReplaced:
        return { kind: 'replaced' };
    case 405:
        return { kind: 'outdated' };
    case DisconnectReason.restartRequired:
        return { kind: 'restart' };
    case DisconnectReason.forbidden:
    case DisconnectReason.multideviceMismatch:
    case DisconnectReason.badSession:
        return { kind: 'refused', reason: text };
    case DisconnectReason.timedOut:
        // One code for three ends: a lost keep-alive, linking codes run out, and a connection not made.
        if (text === 'Connection was lost')
            return { kind: 'keepAlive' };
        if (text === 'QR refs attempts ended')
            return { kind: 'timedOut' };
        return { kind: 'dropped', reason: text };
    default:
        return { kind: 'dropped', reason: text };
    }
}
