; unptest: the DOS test program that runs one unpacker build on one case.
; In the current folder it reads DICT.BIN (the dictionary), STREAM.BIN (the
; bitstream written by varnox) and LEN.BIN (three words, low byte first: the
; original size, the destination offset and the destination offset for the
; build that writes every second byte), unpacks with the routine chosen at
; assembly time (-DFAST for the fast build, -DSTRIDE2 for the one that writes
; every second byte) into a segment of its own, and writes two files named by
; -DTAG=x:
;   OUTx.BIN  the whole destination segment, 65536 bytes; it is filled
;             beforehand with (offset xor 0A5h), so that a stray write shows
;   REGx.BIN  words: SI, DI, BX, DX, SP, DS, ES after the call, then the same
;             seven words before it, then the stream size, then BP and CX
;             after the call (BP is 0FFFFh before it)
; Exit code 0 after both files are written, 1 when a file cannot be handled.

        cpu     8086
        org     100h

%ifndef TAG
%define TAG 'S'
%endif
%ifdef FAST
%define ROUTINE varnox_unpack_fast
%elifdef STRIDE2
%define ROUTINE varnox_unpack_stride2
%else
%define ROUTINE varnox_unpack
%endif

start:
        mov     ax, cs
        add     ax, 1000h
        mov     [inseg], ax             ; dictionary at 0, stream from 16
        add     ax, 1000h
        mov     [outseg], ax

        ; fill the destination segment with its pattern
        mov     es, ax
        xor     di, di
        xor     cx, cx                  ; 65536 bytes
        cld
.fill:  mov     ax, di
        xor     al, 0A5h
        stosb
        loop    .fill

        mov     dx, dictname
        xor     di, di
        mov     cx, 16
        call    readfile
        mov     dx, streamname
        mov     di, 16
        mov     cx, 0FFF0h
        call    readfile
        mov     [streamsize], ax
        mov     dx, lenname
        mov     di, len                 ; into our own segment
        mov     cx, 6
        mov     ax, ds
        call    readfile_seg
        cmp     ax, 6
        jne     fail

        ; call the routine with the documented registers
        mov     ax, [inseg]
        mov     es, [outseg]
        push    ds
        mov     cx, [len]
        mov     ds, ax
        mov     si, 16
        xor     bx, bx
%ifdef STRIDE2
        mov     di, [cs:start_offset2]
%else
        mov     di, [cs:start_offset]
%endif
        mov     dx, 5A00h               ; DH must be kept
        mov     bp, 0FFFFh
        ; record the registers before the call
        mov     [cs:before+0], si
        mov     [cs:before+2], di
        mov     [cs:before+4], bx
        mov     [cs:before+6], dx
        mov     [cs:before+8], sp
        mov     [cs:before+10], ds
        mov     [cs:before+12], es
        cld
        call    ROUTINE
        mov     [cs:after+0], si
        mov     [cs:after+2], di
        mov     [cs:after+4], bx
        mov     [cs:after+6], dx
        mov     [cs:after+8], sp
        mov     [cs:after+10], ds
        mov     [cs:after+12], es
        mov     [cs:bp_after], bp
        mov     [cs:cx_after], cx
        pop     ds

        ; OUTx.BIN: the destination segment, in two halves
        mov     dx, outname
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
        mov     dx, regname
        mov     cx, 34
        mov     ax, ds
        mov     si, after
        call    writefile

        mov     ax, 4C00h
        int     21h

fail:   mov     ax, 4C01h
        int     21h

; readfile: opens the file named at DX, reads up to CX bytes of it to DI in the
; segment [inseg] (readfile_seg: in the segment AX) and closes it; AX = bytes read
readfile:
        mov     ax, [inseg]
readfile_seg:                           ; AX = segment to read into
        push    ax
        mov     ax, 3D00h
        int     21h
        jc      fail
        mov     bx, ax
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

; writehalf: writes 32768 bytes of the destination segment from offset DX to handle BX
writehalf:
        push    ds
        mov     ds, [outseg]
        mov     cx, 8000h
        mov     ah, 40h
        int     21h
        pop     ds
        jc      fail
        cmp     ax, cx
        jne     fail
        ret

; writefile: DX = name, AX:SI = data, CX = byte count
writefile:
        push    ax
        push    cx
        mov     ah, 3Ch
        xor     cx, cx
        int     21h
        jc      fail
        mov     bx, ax
        pop     cx
        pop     ax
        push    ds
        mov     ds, ax
        mov     dx, si
        mov     ah, 40h
        int     21h
        pop     ds
        jc      fail
        cmp     ax, cx
        jne     fail
        mov     ah, 3Eh
        int     21h
        jc      fail
        ret

%ifdef FAST
%include "varnox_unpack_fast.asm"
%elifdef STRIDE2
%include "varnox_unpack_stride2.asm"
%else
%include "varnox_unpack.asm"
%endif

        align   2
inseg       dw  0
outseg      dw  0
len         dw  0
start_offset dw 0
start_offset2 dw 0
after       times 7 dw 0
before      times 7 dw 0
streamsize  dw  0
bp_after    dw  0
cx_after    dw  0
dictname    db  'DICT.BIN', 0
streamname  db  'STREAM.BIN', 0
lenname     db  'LEN.BIN', 0
outname     db  'OUT', TAG, '.BIN', 0
regname     db  'REG', TAG, '.BIN', 0
