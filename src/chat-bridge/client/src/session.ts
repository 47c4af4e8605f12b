// One linked device's connection to the service: made on the bridge's "connect", made again by itself with
// back-off whenever it drops, until the bridge disconnects, logs out, or the service ends the device.

import {
    BufferJSON,
    initAuthCreds,
    makeCacheableSignalKeyStore,
    makeWASocket,
    proto,
    type AuthenticationCreds,
    type SignalDataSet,
    type SignalDataTypeMap,
    type SignalKeyStore,
    type WASocket,
} from 'baileys';
import pino from 'pino';

import { endingOf, messageEvent, receiptEvent } from './convert.js';
import type { Channel, Line } from './lines.js';

export interface ConnectOptions {
    /** The stored credentials as the library wrote them; null for a device not yet linked. */
    creds: string | null;
    pairing: boolean;
    deviceName: string;
    version: string;
    /** Where the service listens; the library's own address when empty. */
    address: string;
}

/** Waits before the next attempt after `failures` failed ones: 1, 2, 4 ... seconds, at most 60. */
export function backOffMs(failures: number): number {
    return Math.min(60_000, 1000 * 2 ** Math.min(failures, 6));
}

export class OfflineError extends Error {}

/** How long a logout waits for a connection that is being made. */
const LogoutWaitMs = 15_000;

/** An encrypted address, or a plain one on this machine. */
export function isServiceAddress(address: string): boolean {
    try {
        const url = new URL(address);
        if (url.protocol === 'wss:')
            return true;
        return url.protocol === 'ws:' && ['127.0.0.1', '[::1]', 'localhost'].includes(url.hostname);
    } catch {
        return false;
    }
}

const Silent = pino({ level: 'silent' });

/** The library's warnings and errors as plain lines on standard error, which the bridge passes on. */
const Plain = pino(
    { level: 'warn', base: undefined, timestamp: false },
    {
        write(text: string) {
            let entry: { level?: number; msg?: string; class?: string; err?: { message?: string } };
            try {
                entry = JSON.parse(text);
            } catch {
                return;
            }
            const level = (entry.level ?? 0) >= 50 ? 'ERROR' : 'WARN';
            const detail = entry.err?.message ? `: ${entry.err.message}` : '';
            const line = `${new Date().toISOString()} [baileys ${level}] ${entry.msg ?? ''}${detail}`;
            process.stderr.write(line.replace(/[\r\n]+/g, ' ') + '\n');
        },
    },
);

/** The key store of the library over the bridge's store: reads ask the bridge, writes go out as lines. */
export function bridgeKeyStore(channel: Channel): SignalKeyStore {
    return {
        async get<T extends keyof SignalDataTypeMap>(kind: T, ids: string[]) {
            const found = ((await channel.ask({ store: 'keys', kind, ids })) ?? {}) as Record<string, string>;
            const keys: { [id: string]: SignalDataTypeMap[T] } = {};
            for (const [id, text] of Object.entries(found)) {
                let value = JSON.parse(text, BufferJSON.reviver);
                if (kind === 'app-state-sync-key')
                    value = proto.Message.AppStateSyncKeyData.fromObject(value);
                keys[id] = value;
            }
            return keys;
        },
        async set(data: SignalDataSet) {
            for (const [kind, entries] of Object.entries(data))
                for (const [id, value] of Object.entries(entries ?? {}))
                    channel.write({ store: 'key', kind, id, value: value ? JSON.stringify(value, BufferJSON.replacer) : '' });
        },
    };
}

export class Session {
    private socket: WASocket | undefined;
    private creds: AuthenticationCreds = initAuthCreds();
    private options: ConnectOptions | undefined;
    private open = false;
    private stopped = false;
    private failures = 0;
    private retry: NodeJS.Timeout | undefined;
    private pairingCodes = 0;
    private paired = false;
    private readonly keys: SignalKeyStore;

    constructor(private readonly channel: Channel, private readonly verbose: boolean) {
        this.keys = makeCacheableSignalKeyStore(bridgeKeyStore(channel), Silent);
    }

    /** Throws for stored credentials that are not the library's, or an address that is not the service's. */
    connect(options: ConnectOptions): void {
        if (options.address && !isServiceAddress(options.address))
            throw new Error('the service address must be wss, or ws on loopback');
        if (options.creds) {
            const creds = JSON.parse(options.creds, BufferJSON.reviver) as AuthenticationCreds;
            if (!creds?.noiseKey?.private || !creds.signedIdentityKey?.private)
                throw new Error('the stored credentials are unreadable');
            this.creds = creds;
        } else {
            this.storeCreds();
        }
        this.options = options;
        this.stopped = false;
        this.start();
    }

    disconnect(): void {
        this.stopped = true;
        clearTimeout(this.retry);
        this.socket?.end(undefined);
        this.socket = undefined;
        this.open = false;
    }

    /** Logs out once the connection is open, waiting for it a while when it is still being made. */
    async logout(): Promise<void> {
        const deadline = Date.now() + LogoutWaitMs;
        while (!this.open && !this.stopped && Date.now() < deadline)
            await new Promise(wake => setTimeout(wake, 100));
        const socket = this.online();
        this.stopped = true;
        await socket.logout();
    }

    /** The open connection; throws OfflineError while there is none. */
    online(): WASocket {
        if (!this.socket || !this.open)
            throw new OfflineError(this.creds.me ? 'the connection is not open' : 'the device is not linked');
        return this.socket;
    }

    private start(): void {
        const options = this.options!;
        this.open = false;
        const socket = makeWASocket({
            auth: { creds: this.creds, keys: this.keys },
            browser: [options.deviceName, 'Desktop', options.version],
            logger: this.verbose ? Plain : Silent,
            printQRInTerminal: false,
            syncFullHistory: false,
            fireInitQueries: true,
            markOnlineOnConnect: false,
            ...(options.address ? { waWebSocketUrl: options.address } : {}),
        });
        this.socket = socket;
        const mine = () => this.socket === socket && !this.stopped;

        socket.ev.on("creds.update", update => {
            if (this.stopped)
                return;
            Object.assign(this.creds, update);
            this.storeCreds();
        });
        socket.ev.on('connection.update', update => {
            if (!mine())
                return;
            if (update.qr) {
                this.channel.write({ event: 'qr', code: update.qr, timeout: this.pairingCodes++ ? 20 : 60 });
            }
            if (update.isNewLogin) {
                this.paired = true;
                this.channel.write({ event: 'paired' });
            }
            if (update.connection === 'open') {
                this.open = true;
                this.failures = 0;
                this.channel.write({ event: 'connected' });
            }
            if (update.connection === 'close')
                this.closed(update.lastDisconnect?.error);
        });
        socket.ev.on('messages.upsert', ({ messages, type }) => {
            if (!mine() || type !== 'notify')
                return;
            for (const message of messages)
                this.channel.write(messageEvent(message));
        });
        socket.ev.on('contacts.upsert', contacts => contacts.forEach(contact => this.storeContact(contact)));
        socket.ev.on('contacts.update', contacts => contacts.forEach(contact => this.storeContact(contact)));
        socket.ev.on('chats.upsert', chats => chats.forEach(chat => this.storeChat(chat)));
        socket.ev.on('chats.update', chats => {
            for (const chat of chats) {
                this.storeChat(chat);
                if (chat.id && (chat.unreadCount === 0 || chat.unreadCount === -1))
                    this.channel.write({ event: 'chatMarked', chat: chat.id, read: chat.unreadCount === 0 });
            }
        });
        socket.ev.on('lid-mapping.update', ({ lid, pn }) => this.channel.write({ store: 'hidden', lid, pn }));
        socket.ws.on('CB:receipt', (node: { attrs: Record<string, string>; content?: unknown }) => {
            const items: string[] = [];
            const list = Array.isArray(node.content) ? node.content.find(child => child?.tag === 'list') : undefined;
            for (const item of Array.isArray(list?.content) ? list.content : [])
                if (item?.tag === 'item' && item.attrs?.id)
                    items.push(item.attrs.id);
            const line = receiptEvent(node.attrs, items, this.creds.me);
            if (line && mine())
                this.channel.write(line);
        });
    }

    private closed(error: unknown): void {
        this.open = false;
        const ending = endingOf(error);
        const pairing = this.options!.pairing && !this.paired && !this.creds.me;
        if (pairing) {
            // Linking ends on its first failure; the program asks again for a new attempt.
            this.stopped = true;
            const name =
                ending.kind === 'timedOut' ? 'timeout' : ending.kind === 'outdated' ? 'err-client-outdated' : 'err-unexpected';
            this.channel.write({ event: 'pairingEnded', name, error: name === 'err-unexpected' ? String((error as Error)?.message ?? error) : '' });
            return;
        }
        switch (ending.kind) {
        case 'loggedOut':
            this.stopped = true;
            this.channel.write({ event: 'loggedOut' });
            return;
        case 'replaced':
            this.stopped = true;
            this.channel.write({ event: 'replaced' });
            return;
        case 'outdated':
            this.stopped = true;
            this.channel.write({ event: 'outdated' });
            return;
        case 'restart':
            this.start();
            return;
        case 'refused':
            this.channel.write({ event: 'connectFailure', reason: ending.reason });
            break;
        case 'banned':
            this.channel.write({ event: 'banned', description: ending.description });
            break;
        case 'keepAlive':
            this.channel.write({ event: 'keepAliveTimeout' });
            break;
        default:
            this.channel.write({ event: 'disconnected' });
        }
        const wait = backOffMs(this.failures++);
        this.channel.write({ event: 'retrying', inMs: wait });
        this.retry = setTimeout(() => {
            if (!this.stopped)
                this.start();
        }, wait);
    }

    private storeCreds(): void {
        this.channel.write({
            store: 'device',
            creds: JSON.stringify(this.creds, BufferJSON.replacer),
            me: this.creds.me?.id ?? '',
            pushName: this.creds.me?.name ?? '',
        });
    }

    private storeContact(contact: { id?: string | null; name?: string | null; notify?: string | null; verifiedName?: string | null }): void {
        if (!contact.id)
            return;
        const line: Line = { store: 'contact', jid: contact.id };
        if (contact.name != null) line.fullName = contact.name;
        if (contact.verifiedName != null) line.businessName = contact.verifiedName;
        if (contact.notify != null) line.pushName = contact.notify;
        this.channel.write(line);
    }

    private storeChat(chat: { id?: string | null; muteEndTime?: number | { toNumber(): number } | null; archived?: boolean | null }): void {
        if (!chat.id || (chat.muteEndTime === undefined && chat.archived == null))
            return;
        const line: Line = { store: 'chat', jid: chat.id };
        if (chat.muteEndTime !== undefined) {
            // The service states the end in milliseconds; the store keeps seconds, with -1 for ever.
            const end = Number(chat.muteEndTime ?? 0);
            line.mutedUntil = end > 1e11 ? Math.floor(end / 1000) : end;
        }
        if (chat.archived != null) line.archived = chat.archived;
        this.channel.write(line);
    }
}
