; keys: the key feeder of the DOS tests of the viewers.
;     nasm -f bin [-DKEY_LIST=k,k,...] [-DSTATE_AT_EVERY_WAIT] -o KEYS.COM keys.asm
; It stays resident and takes over INT 16h: at every key wait of a program (AH 00h or 10h) it
; saves the screen memory B800h:0000h-0F9Fh to SHOTn.BIN in the current folder (n = 0 to 9, then
; A to Z) and returns the next key of its list (scan code and character, a word each): KEY_LIST,
; or Down, PgDn, End, PgUp, Home, Up, Esc. After the last key it starts the list again, for the
; next program. At the first key wait (with STATE_AT_EVERY_WAIT at every one, to STATEn.BIN) it
; also saves the video state to STATE.BIN: as watch.asm does, the mode, the cursor shape and the
; attribute mode control register, then the CRTC's preset row scan (a byte) and, as a word, a
; bit for every preset row scan seen at the key checks before (AH 01h or 11h: a scroll by scan
; lines sets bits beyond bit 0). Every other call goes to the BIOS.

        cpu     8086
        org     100h

%ifndef KEY_LIST
%define KEY_LIST 5000h, 5100h, 4F00h, 4900h, 4700h, 4800h, 011Bh
%endif

        jmp     install

old_int16 dd    0
next    dw      0                       ; the key to give next, an index into keys
keys    dw      KEY_LIST
KEY_COUNT equ   ($ - keys) / 2
shot_name db    'SHOT0.BIN', 0
%ifdef STATE_AT_EVERY_WAIT
state_name db   'STATE0.BIN', 0
%else
state_name db   'STATE.BIN', 0
%endif
state   times 5 db 0
lines_seen dw   0

key_wait:
        cmp     ah, 00h
        je      .feed
        cmp     ah, 10h
        je      .feed
        cmp     ah, 01h
        je      .check
        cmp     ah, 11h
        je      .check
        jmp     far [cs:old_int16]
.check:
        push    ax
        push    cx
        call    preset_row_scan
        mov     cl, al
        mov     ax, 1
        shl     ax, cl
        or      [cs:lines_seen], ax
        pop     cx
        pop     ax
        jmp     far [cs:old_int16]
.feed:
        push    bx
        push    cx
        push    dx
        push    ds
        push    cs
        pop     ds
        mov     bx, [next]
        mov     al, bl
        add     al, '0'
        cmp     al, '9'
        jbe     .named
        add     al, 'A' - '9' - 1
.named:
        mov     [shot_name + 4], al
%ifdef STATE_AT_EVERY_WAIT
        mov     [state_name + 5], al
%else
        test    bx, bx
        jnz     .shot
%endif
        call    save_state
.shot:
        mov     bx, [next]
        mov     ah, 3Ch                 ; create SHOTn.BIN
        xor     cx, cx
        mov     dx, shot_name
        int     21h
        jc      .saved
        xchg    bx, ax
        push    ds
        mov     ax, 0B800h
        mov     ds, ax
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 40h
        int     21h
        pop     ds
        mov     ah, 3Eh
        int     21h
.saved:
        mov     bx, [next]
        shl     bx, 1
        mov     ax, [keys + bx]
        shr     bx, 1
        inc     bx
        cmp     bx, KEY_COUNT
        jb      .keep
        xor     bx, bx                  ; the list and the scan lines seen start again
        mov     [lines_seen], bx
.keep:
        mov     [next], bx
        pop     ds
        pop     dx
        pop     cx
        pop     bx
        iret

; AL: the CRTC's preset row scan (bits 0-4 of register 08h); DX changes.
preset_row_scan:
        mov     dx, 3D4h
        mov     al, 08h
        out     dx, al
        inc     dx
        in      al, dx
        and     al, 1Fh
        ret

; The video state into STATE.BIN.
save_state:
        push    es
        mov     ax, 40h
        mov     es, ax
        mov     al, [es:49h]
        mov     [state], al
        mov     ax, [es:60h]
        mov     [state + 1], ax
        pop     es
        mov     dx, 3DAh                ; the attribute controller to its index
        in      al, dx
        mov     dx, 3C0h
        mov     al, 30h                 ; register 10h, the display left on
        out     dx, al
        inc     dx
        in      al, dx
        mov     [state + 3], al
        mov     dx, 3DAh
        in      al, dx
        mov     dx, 3C0h
        mov     al, 20h
        out     dx, al
        call    preset_row_scan
        mov     [state + 4], al
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, state_name
        int     21h
        jc      .done
        xchg    bx, ax
        mov     dx, state
        mov     cx, 7
        mov     ah, 40h
        int     21h
        mov     ah, 3Eh
        int     21h
.done:
        ret

install:
        mov     ax, 3516h
        int     21h
        mov     [old_int16], bx
        mov     [old_int16 + 2], es
        mov     ax, 2516h
        mov     dx, key_wait
        int     21h
        mov     dx, install + 15        ; keep everything before install
        mov     cl, 4
        shr     dx, cl
        mov     ax, 3100h
        int     21h
