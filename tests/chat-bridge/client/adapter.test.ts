// The chat client adapter with the real library, against loopback only: the shipped bundle is run as the bridge
// runs it, and its conversions are checked on the library's own objects.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { once } from 'node:events';
import { createCipheriv, randomBytes } from 'node:crypto';
import { createServer as createHttpServer } from 'node:http';
import { createServer, type AddressInfo } from 'node:net';
import { createInterface } from 'node:readline';
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BufferJSON, DisconnectReason, getMediaKeys, proto } from 'baileys';
import { Boom } from '@hapi/boom';
import { WebSocketServer } from 'ws';

import { endingOf, messageEvent, messageFromJson, receiptEvent } from '../../../src/chat-bridge/client/src/convert.js';
import { backOffMs, bridgeKeyStore } from '../../../src/chat-bridge/client/src/session.js';
import type { Channel, Line } from '../../../src/chat-bridge/client/src/lines.js';

const Adapter = process.env.VORLEQUIB_CHAT_CLIENT!;

/** The shipped adapter with the bridge's side of its lines. */
class Run {
    readonly child: ChildProcessWithoutNullStreams;
    readonly lines: Line[] = [];
    private waiters: Array<() => void> = [];

    constructor() {
        this.child = spawn(process.execPath, [Adapter], { stdio: 'pipe' });
        createInterface({ input: this.child.stdout }).on('line', text => {
            const line = JSON.parse(text) as Line;
            // The bridge's store knows no keys yet.
            if (typeof line.ask === 'number')
                this.send({ answer: line.ask, value: {} });
            this.lines.push(line);
            this.waiters.splice(0).forEach(wake => wake());
        });
    }

    send(line: Line): void {
        this.child.stdin.write(JSON.stringify(line) + '\n');
    }

    async waitFor(test: (line: Line) => boolean, count = 1, limitMs = 10_000): Promise<Line[]> {
        const deadline = Date.now() + limitMs;
        for (;;) {
            const found = this.lines.filter(test);
            if (found.length >= count)
                return found;
            assert.ok(Date.now() < deadline, `waited in vain; lines: ${JSON.stringify(this.lines).slice(0, 2000)}`);
            await new Promise<void>(wake => {
                this.waiters.push(wake);
                setTimeout(wake, 100);
            });
        }
    }

    async end(): Promise<number | null> {
        this.child.stdin.end();
        const [code] = await once(this.child, 'exit');
        return code as number | null;
    }
}

function connect(address: string, creds: string | null = null): Line {
    return { id: 1, op: 'connect', creds, pairing: false, deviceName: 'VorleQuib Pro', version: '2.0.0', address };
}

async function closedPort(): Promise<number> {
    const server = createServer();
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    const port = (server.address() as AddressInfo).port;
    server.close();
    await once(server, 'close');
    return port;
}

test('a refused connection is reported and tried again with growing waits, and calls fail as offline', async () => {
    const run = new Run();
    run.send(connect(`ws://127.0.0.1:${await closedPort()}/ws/chat`));
    const [reply] = await run.waitFor(line => line.reply === 1);
    assert.equal(reply!.ok, true);
    const retries = await run.waitFor(line => line.event === 'retrying', 2);
    assert.deepEqual(retries.map(line => line.inMs), [1000, 2000]);
    assert.ok(run.lines.filter(line => line.event === 'disconnected').length >= 2);

    run.send({ id: 2, op: 'send', chat: '15551234567@s.whatsapp.net', message: { conversation: 'hi' } });
    const [sent] = await run.waitFor(line => line.reply === 2);
    assert.deepEqual({ ok: sent!.ok, offline: sent!.offline }, { ok: false, offline: true });
    assert.equal(await run.end(), 0);
});

test('a dropped connection is made again by itself, each attempt after the last wait', async () => {
    const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
    await once(server, 'listening');
    const attempts: number[] = [];
    server.on('connection', socket => {
        attempts.push(Date.now());
        socket.close();
    });
    const run = new Run();
    run.send(connect(`ws://127.0.0.1:${(server.address() as AddressInfo).port}/ws/chat`));
    await run.waitFor(line => line.event === 'retrying', 3);
    while (attempts.length < 3)
        await new Promise(wake => setTimeout(wake, 50));
    // Waits of 1 s and then 2 s lie between the attempts (a little early is the timer's slack).
    assert.ok(attempts[1]! - attempts[0]! >= 950, `${attempts}`);
    assert.ok(attempts[2]! - attempts[1]! >= 1950, `${attempts}`);
    assert.equal(await run.end(), 0);
    server.close();
});

test('the bridge disconnecting or ending its input ends the attempts and the adapter', async () => {
    const run = new Run();
    run.send(connect(`ws://127.0.0.1:${await closedPort()}/`));
    await run.waitFor(line => line.event === 'retrying');
    run.send({ id: 2, op: 'disconnect' });
    await run.waitFor(line => line.reply === 2);
    const before = run.lines.filter(line => line.event === 'disconnected').length;
    await new Promise(wake => setTimeout(wake, 2500));
    assert.equal(run.lines.filter(line => line.event === 'disconnected').length, before);
    assert.equal(await run.end(), 0);
});

test('a new device stores its keys at once; stored ones are used and unreadable ones refused', async () => {
    const first = new Run();
    first.send(connect(`ws://127.0.0.1:${await closedPort()}/`));
    const [device] = await first.waitFor(line => line.store === 'device');
    await first.end();
    const creds = JSON.parse(device!.creds as string, BufferJSON.reviver);
    assert.ok(Buffer.isBuffer(creds.noiseKey.private) && creds.noiseKey.private.length === 32);
    assert.equal(device!.me, '');

    const second = new Run();
    second.send(connect(`ws://127.0.0.1:${await closedPort()}/`, device!.creds as string));
    await second.waitFor(line => line.event === 'retrying');
    assert.ok(!second.lines.some(line => line.store === 'device'), 'stored keys are kept, not made anew');
    await second.end();

    const cases: Array<[string, string]> = [
        ['{}', 'the stored credentials are unreadable'],
        ['not json', ''],
    ];
    for (const [stored, error] of cases) {
        const run = new Run();
        run.send(connect('ws://127.0.0.1:9/', stored));
        const [reply] = await run.waitFor(line => line.reply === 1);
        assert.equal(reply!.ok, false);
        if (error)
            assert.equal(reply!.error, error);
        await run.end();
    }
    for (const address of ['ws://192.0.2.1/ws', 'http://127.0.0.1/']) {
        const run = new Run();
        run.send(connect(address));
        const [reply] = await run.waitFor(line => line.reply === 1);
        assert.deepEqual([reply!.ok, reply!.error], [false, 'the service address must be wss, or ws on loopback']);
        await run.end();
    }
});

test('a media part downloads and decrypts from its address, and one past the limit fails as it grows', async () => {
    const mediaKey = randomBytes(32);
    const { cipherKey, iv } = await getMediaKeys(mediaKey, 'image');
    const encrypt = (plain: Buffer) => {
        const cipher = createCipheriv('aes-256-cbc', cipherKey, iv);
        return Buffer.concat([cipher.update(plain), cipher.final()]);
    };
    const small = randomBytes(3000);
    const files: Record<string, Buffer> = { '/small': encrypt(small), '/large': encrypt(randomBytes(200_000)) };
    const server = createHttpServer((request, response) => response.end(files[request.url ?? ''] ?? ''));
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    const run = new Run();
    const part = (path: string) => ({ url: base + path, mediaKey: mediaKey.toString('base64'), fileLength: 10 });
    run.send({ id: 1, op: 'download', part: part('/small'), kind: 'image', max: 12 * 1024 * 1024 });
    run.send({ id: 2, op: 'download', part: part('/large'), kind: 'image', max: 65_536 });
    run.send({ id: 3, op: 'download', part: { ...part('/small'), url: 'http://192.0.2.1/small' }, kind: 'image', max: 65_536 });
    const [ok] = await run.waitFor(line => line.reply === 1);
    assert.ok(Buffer.from(ok!.value as string, 'base64').equals(small));
    const [tooLarge] = await run.waitFor(line => line.reply === 2);
    assert.deepEqual([tooLarge!.ok, tooLarge!.error], [false, 'download too large']);
    const [plain] = await run.waitFor(line => line.reply === 3);
    assert.deepEqual([plain!.ok, plain!.error], [false, 'the media address must be https']);
    await run.end();
    server.close();
});

test('keys go to the bridge as text and come back as the library wrote them', async () => {
    const written: Line[] = [];
    const channel: Channel = {
        write: line => written.push(line),
        ask: async question => {
            assert.equal(question.store, 'keys');
            const kind = question.kind as string;
            const found: Record<string, string> = {};
            for (const line of written)
                if (line.kind === kind && (question.ids as string[]).includes(line.id as string) && line.value)
                    found[line.id as string] = line.value as string;
            return found;
        },
    };
    const keys = bridgeKeyStore(channel);
    const preKey = { public: Buffer.from([1, 2, 3]), private: Buffer.from([4, 5, 6]) };
    await keys.set({
        'pre-key': { '7': preKey, '8': null },
        'app-state-sync-key': { AAA: { keyData: Buffer.from([9]), timestamp: 5 } },
    });
    assert.deepEqual(written.find(line => line.id === '8')?.value, '');
    const back = await keys.get('pre-key', ['7', '8']);
    assert.deepEqual(Object.keys(back), ['7']);
    assert.ok(Buffer.from([4, 5, 6]).equals(back['7']!.private));
    const sync = await keys.get('app-state-sync-key', ['AAA']);
    assert.ok(sync.AAA instanceof proto.Message.AppStateSyncKeyData);
});

test("the library's message objects become message events with bytes in base64 and plain numbers", () => {
    const photo = proto.WebMessageInfo.fromObject({
        key: { remoteJid: '120363@g.us', id: 'M1', fromMe: false, participant: '15551234567@s.whatsapp.net' },
        messageTimestamp: 1767000000,
        pushName: 'Ana',
        message: {
            imageMessage: { caption: 'look', mediaKey: Buffer.from([1, 2, 3]), fileLength: 2048, jpegThumbnail: Buffer.from('jpg') },
        },
    });
    const event = messageEvent(photo);
    assert.deepEqual(
        { ...event, body: undefined },
        {
            event: 'message', id: 'M1', chat: '120363@g.us', sender: '15551234567@s.whatsapp.net', fromMe: false,
            isGroup: true, isEdit: false, pushName: 'Ana', timestamp: 1767000000, body: undefined,
        },
    );
    const image = (event.body as { imageMessage: Record<string, unknown> }).imageMessage;
    assert.deepEqual([image.caption, image.mediaKey, image.fileLength, image.jpegThumbnail], ['look', 'AQID', 2048, 'anBn']);
    // What the bridge sends back is read into the library's own object.
    const back = messageFromJson(event.body);
    assert.ok(Buffer.from([1, 2, 3]).equals(Buffer.from(back.imageMessage!.mediaKey!)));

    const cases: Array<[string, object, Partial<Line>]> = [
        ['own text', { key: { remoteJid: '1@s.whatsapp.net', id: 'a', fromMe: true }, message: { conversation: 'x' } }, { fromMe: true, sender: '1@s.whatsapp.net', isGroup: false }],
        ['edit', { key: { remoteJid: '1@s.whatsapp.net', id: 'b' }, message: { protocolMessage: { type: proto.Message.ProtocolMessage.Type.MESSAGE_EDIT } } }, { isEdit: true }],
        ['no body', { key: { remoteJid: '1@s.whatsapp.net', id: 'c' } }, { body: null, timestamp: 0 }],
    ];
    for (const [name, object, expected] of cases) {
        const line = messageEvent(proto.WebMessageInfo.fromObject(object));
        for (const [key, value] of Object.entries(expected))
            assert.deepEqual(line[key], value, `${name}: ${key}`);
    }
});

test("receipts tell the account's own devices, by phone number or hidden number, from other people", () => {
    const own = { id: '15551234567:3@s.whatsapp.net', lid: '81234567890:3@lid' };
    const cases: Array<[string, Record<string, string>, boolean]> = [
        ['own phone by number', { id: 'A', from: '15551234567:2@s.whatsapp.net', recipient: '15557654321@s.whatsapp.net', type: 'read-self' }, true],
        ['own phone by hidden number', { id: 'A', from: '81234567890:2@lid', recipient: '89999999@lid', type: 'read-self' }, true],
        ['own phone in a group', { id: 'A', from: '120363@g.us', participant: '81234567890:2@lid', type: 'read' }, true],
        ['someone else', { id: 'A', from: '15557654321@s.whatsapp.net', type: 'read' }, false],
        ['someone else by hidden number', { id: 'A', from: '89999999@lid', type: 'read' }, false],
    ];
    for (const [name, attrs, fromOwnUser] of cases)
        assert.equal(receiptEvent(attrs, [], own)?.fromOwnUser, fromOwnUser, name);
    assert.deepEqual(receiptEvent({ id: 'A', from: '15557654321@s.whatsapp.net', recipient: '1@s.whatsapp.net' }, ['B'], own),
        { event: 'receipt', chat: '1@s.whatsapp.net', fromOwnUser: false, type: 'delivery', ids: ['A', 'B'] });
    assert.equal(receiptEvent({ from: '1@s.whatsapp.net' }, [], own), null);
    assert.equal(receiptEvent({ id: 'A', from: '15551234567@s.whatsapp.net' }, [], undefined)?.fromOwnUser, false);
});

test('the ends of a connection by the reasons the library gives', () => {
    const cases: Array<[Boom | Error, string]> = [
        [new Boom('x', { statusCode: DisconnectReason.loggedOut }), 'loggedOut'],
        [new Boom('x', { statusCode: DisconnectReason.connectionReplaced }), 'replaced'],
        [new Boom('x', { statusCode: 405 }), 'outdated'],
        [new Boom('x', { statusCode: DisconnectReason.restartRequired }), 'restart'],
        [new Boom('Stream Errored (conflict)', { statusCode: DisconnectReason.forbidden }), 'refused'],
        [new Boom('Connection was lost', { statusCode: DisconnectReason.connectionLost }), 'keepAlive'],
        [new Boom('QR refs attempts ended', { statusCode: DisconnectReason.timedOut }), 'timedOut'],
        [new Boom('Connection Terminated', { statusCode: DisconnectReason.connectionClosed }), 'dropped'],
        [new Boom('WebSocket Error (connect ECONNREFUSED 127.0.0.1:9)', { statusCode: 408 }), 'dropped'],
        [new Error('socket hang up'), 'dropped'],
    ];
    for (const [error, kind] of cases)
        assert.equal(endingOf(error).kind, kind, error.message);
    assert.deepEqual(endingOf(new Boom('Stream Errored (conflict)', { statusCode: 403 })), { kind: 'refused', reason: 'Stream Errored (conflict)' });
    // The service's failure node: a temporary ban with its code and expiry, others by their number.
    const failure = (reason: number, data: object = {}) => new Boom('Connection Failure', { statusCode: reason, data });
    assert.deepEqual(endingOf(failure(402, { reason: '402', code: '101', expire: '3600' })), { kind: 'banned', description: 'code 101, expires 3600' });
    assert.deepEqual(endingOf(failure(503)), { kind: 'refused', reason: 'Connection Failure (503)' });
    assert.deepEqual([endingOf(failure(401)).kind, endingOf(failure(405)).kind], ['loggedOut', 'outdated']);
    assert.deepEqual([0, 1, 2, 5, 6, 9].map(backOffMs), [1000, 2000, 4000, 32000, 60000, 60000]);
});
