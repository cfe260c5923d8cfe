; adaptivetest: the DOS test program that runs screen_adaptive_unpack on one
; case. Assembled once for each place of the routine's table (-DTABLE=n sets
; SCREEN_ADAPTIVE_TABLE; without it the routine's default stands) and named by
; the -DTAG letter x. In the current folder it reads CASEx.BIN (four words, low
; byte first: the stream's offset, the screen's offset, the stream's size, and
; 1 when the stream lies in the screen's segment, else 0) and STRx.BIN (the
; stream). It fills the screen's segment with (offset xor 0A5h) and the
; stream's with (offset xor 5Ah), so that the table's place holds no start
; values, reads the stream to its offset, fills the 32 bytes below SP with
; 0C7h, and with interrupts off (so that nothing else uses the stack) calls
; screen_adaptive_unpack with DS:SI the stream, ES:DI the screen,
; BP = 0C35Ah. Then it writes three files:
;   OUTx.BIN  the screen's segment, 65536 bytes
;   SEGx.BIN  the stream's segment (the table's), 65536 bytes
;   REGx.BIN  words: SI, DI, DX, BP, SP, DS, ES, SS after the call, the same
;             eight before it, the stream's size read, then the 32 bytes below
;             SP as the call left them (66 bytes)
; Exit code 0 after the files are written, 1 when a file cannot be handled.

        cpu     8086
        org     100h

%ifndef TAG
%define TAG 'D'
%endif
%ifdef TABLE
%define SCREEN_ADAPTIVE_TABLE TABLE
%endif

start:
        mov     ax, cs
        add     ax, 1000h
        mov     [streamseg], ax
        add     ax, 1000h
        mov     [outseg], ax
        cld

        mov     dx, casename            ; the case, into our own segment
        mov     di, case
        mov     cx, 8
        mov     ax, ds
        call    readfile
        cmp     ax, 8
        jne     fail
        cmp     word [case_same], 0
        je      .fills
        mov     ax, [outseg]
        mov     [streamseg], ax
.fills: mov     es, [outseg]
        mov     bl, 0A5h
        call    fill
        mov     ax, [streamseg]
        cmp     ax, [outseg]
        je      .read
        mov     es, ax
        mov     bl, 5Ah
        call    fill
.read:  mov     dx, streamname
        mov     di, [case_si]
        mov     cx, [case_size]
        mov     ax, [streamseg]
        call    readfile
        mov     [sizeread], ax

        ; the call, with the documented registers
        mov     es, [outseg]
        mov     si, [case_si]
        mov     di, [case_di]
        mov     dx, 0A35Ch
        mov     bp, 0C35Ah
        mov     ax, [streamseg]
        cli
        mov     bx, sp
        mov     cx, 16
.stack: dec     bx
        dec     bx
        mov     word [ss:bx], 0C7C7h
        loop    .stack
        mov     ds, ax
        mov     [cs:before+0], si
        mov     [cs:before+2], di
        mov     [cs:before+4], dx
        mov     [cs:before+6], bp
        mov     [cs:before+8], sp
        mov     [cs:before+10], ds
        mov     [cs:before+12], es
        mov     [cs:before+14], ss
        call    screen_adaptive_unpack
        mov     [cs:after+0], si
        mov     [cs:after+2], di
        mov     [cs:after+4], dx
        mov     [cs:after+6], bp
        mov     [cs:after+8], sp
        mov     [cs:after+10], ds
        mov     [cs:after+12], es
        mov     [cs:after+14], ss
        mov     bx, sp
        sub     bx, 32
        xor     si, si
.below: mov     ax, [ss:bx+si]
        mov     [cs:below+si], ax
        inc     si
        inc     si
        cmp     si, 32
        jne     .below
        sti
        mov     ax, cs
        mov     ds, ax

        mov     dx, outname             ; OUTx.BIN: the screen's segment
        mov     ax, [outseg]
        call    writesegment
        mov     dx, segname             ; SEGx.BIN: the stream's segment
        mov     ax, [streamseg]
        call    writesegment
        mov     dx, regname             ; REGx.BIN
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      fail
        mov     bx, ax
        mov     dx, after
        mov     cx, 66
        mov     ah, 40h
        int     21h
        jc      fail
        cmp     ax, cx
        jne     fail
        mov     ah, 3Eh
        int     21h
        jc      fail

        mov     ax, 4C00h
        int     21h

fail:   mov     ax, 4C01h
        int     21h

; fill: ES:0 to ES:FFFFh with (offset xor BL)
fill:
        xor     di, di
        xor     cx, cx                  ; 65536 bytes
.byte:  mov     ax, di
        xor     al, bl
        stosb
        loop    .byte
        ret

; readfile: opens the file named at DX, reads CX bytes of it to AX:DI and
; closes it; AX = bytes read
readfile:
        push    ax
        push    cx
        mov     ax, 3D00h
        int     21h
        jc      fail
        mov     bx, ax
        pop     cx
        pop     ax
        push    ds
        mov     ds, ax
        mov     dx, di
        mov     ah, 3Fh
        int     21h
        pop     ds
        jc      fail
        push    ax
        mov     ah, 3Eh
        int     21h
        pop     ax
        ret

; writesegment: creates the file named at DX and writes the 65536 bytes of
; segment AX to it, in two halves
writesegment:
        mov     [halfseg], ax
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      fail
        mov     bx, ax
        xor     dx, dx
        call    writehalf
        mov     dx, 8000h
        call    writehalf
        mov     ah, 3Eh
        int     21h
        jc      fail
        ret

; writehalf: writes 32768 bytes of [halfseg] from offset DX to handle BX
writehalf:
        push    ds
        mov     ds, [halfseg]
        mov     cx, 8000h
        mov     ah, 40h
        int     21h
        pop     ds
        jc      fail
        cmp     ax, cx
        jne     fail
        ret

%include "screen_adaptive_unpack.asm"

        align   2
streamseg   dw  0
outseg      dw  0
halfseg     dw  0
case:
case_si     dw  0
case_di     dw  0
case_size   dw  0
case_same   dw  0
after       times 8 dw 0
before      times 8 dw 0
sizeread    dw  0
below       times 32 db 0
casename    db  'CASE', TAG, '.BIN', 0
streamname  db  'STR', TAG, '.BIN', 0
outname     db  'OUT', TAG, '.BIN', 0
segname     db  'SEG', TAG, '.BIN', 0
regname     db  'REG', TAG, '.BIN', 0
